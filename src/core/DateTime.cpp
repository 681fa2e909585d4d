/*
 * Converts between a count of microseconds since 1970 and calendar fields, and reads and writes
 * ISO-8601 text. parseIso walks the text with Cursor, parseYear and parseZone. fromCivil then
 * turns the fields into an instant with daysFromCivil, subtracting the offset from offsetForLocal
 * when no zone was given. civil() goes the other way through offsetAtUtc and civilFromDays, and
 * appendIso formats its fields. Both offset lookups share a per-thread cache keyed by hour, which
 * resetLocalZoneCache invalidates for every thread by bumping a shared generation.
 */
#include "core/DateTime.h"

#include <atomic>
#include <ctime>
#include <unordered_map>

namespace quillet {
namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kSecondsPerDay = 86'400;
constexpr qint64 kSecondsPerHour = 3'600;
// Beyond this the civil arithmetic below could overflow; ISO text never gets close.
constexpr qint64 kMaxAbsSeconds = 8'640'000'000'000LL;

// Division rounding toward negative infinity, so times before 1970 land in the right day and hour.
// For floorDiv(-7, 2), C++ truncation gives -3, which becomes -4 because the remainder is non-zero
// and the signs differ.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, int m, int d) {
    // Shifts the year to start in March so the leap day ends it; an era of 400 years holds 146097
    // days. Example 2000-03-01: era 5, yoe 0, doy 0, giving 5*146097 - 719468 = 11017.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Month index 0 is March, and (153*index+2)/5 gives the first day of each month counted from
    // March 1; index 1 (April) gives 31.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, DateTime::Civil& out) {
    // Inverse of daysFromCivil. For z = 0, z becomes 719468, giving era 4, doe 135080, yoe 369,
    // doy 306, mp 10 and day 1. mp 10 maps to January, which counts in the following year, so the
    // result is 1970-01-01.
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(era * 400 + yoe + (m <= 2 ? 1 : 0));
    out.month = m;
    out.day = d;
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool isLeap(qint64 y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12 because kDays is indexed with m - 1; parseIso checks the month before calling.
int daysInMonth(qint64 y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Local-zone offsets, cached per hour: converting 100,000 stored times must not call into the
// C library 100,000 times.
std::atomic<int> g_zoneGeneration{0};

// Per-thread maps from an hour number (seconds floored to hours) to the offset in seconds, one for
// UTC hours and one for local wall-clock hours. generation starts at -1 so the first refresh
// adopts the current value.
struct ZoneCache {
    int generation = -1;
    std::unordered_map<qint64, qint64> offsetByUtcHour;
    std::unordered_map<qint64, qint64> offsetByLocalHour;

    void refresh() {
        const int current = g_zoneGeneration.load(std::memory_order_relaxed);
        // Clears when resetLocalZoneCache has moved the generation since this thread last looked,
        // or when either map passes 200,000 hours, which bounds the memory used when many distinct
        // hours are converted.
        if (generation != current || offsetByUtcHour.size() > 200'000 ||
            offsetByLocalHour.size() > 200'000) {
            offsetByUtcHour.clear();
            offsetByLocalHour.clear();
            generation = current;
        }
    }
};

ZoneCache& zoneCache() {
    // thread_local, so lookups and inserts need no lock; each thread fills its own copy.
    thread_local ZoneCache cache;
    cache.refresh();
    return cache;
}

// Offset of local time from UTC, in seconds, at the given UTC instant.
qint64 offsetAtUtc(qint64 utcSeconds) {
    auto& cache = zoneCache();
    // The offset at the start of the hour stands for the whole hour; floorDiv keeps hours before
    // 1970 correct.
    const qint64 hour = floorDiv(utcSeconds, kSecondsPerHour);
    if (auto it = cache.offsetByUtcHour.find(hour); it != cache.offsetByUtcHour.end())
        return it->second;
    const std::time_t t = static_cast<std::time_t>(hour * kSecondsPerHour);
    std::tm tm{};
    // When localtime_r fails the offset is taken as 0, so the time is treated as UTC, and that 0
    // is cached too.
    const qint64 offset = localtime_r(&t, &tm) ? tm.tm_gmtoff : 0;
    cache.offsetByUtcHour.emplace(hour, offset);
    return offset;
}

// Offset of local time from UTC, in seconds, for a local wall-clock time given as seconds of
// the civil calendar. Times in a daylight-saving gap or overlap take the C library's choice.
qint64 offsetForLocal(qint64 localSeconds) {
    auto& cache = zoneCache();
    const qint64 hour = floorDiv(localSeconds, kSecondsPerHour);
    if (auto it = cache.offsetByLocalHour.find(hour); it != cache.offsetByLocalHour.end())
        return it->second;
    const qint64 hourStart = hour * kSecondsPerHour;
    DateTime::Civil c;
    // Rebuilds the local wall-clock hour as calendar fields for mktime, which reads them in the
    // local zone.
    civilFromDays(floorDiv(hourStart, kSecondsPerDay), c);
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    const qint64 dayStart = floorDiv(hourStart, kSecondsPerDay) * kSecondsPerDay;
    tm.tm_hour = static_cast<int>((hourStart - dayStart) / kSecondsPerHour);
    // -1 lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    // mktime returns the UTC instant of that wall-clock hour, so the difference is the offset.
    // Local 12:00 in a zone two hours ahead returns 10:00 UTC, an offset of 7200. A failed mktime
    // gives 0.
    const qint64 offset =
        t == static_cast<std::time_t>(-1) ? 0 : hourStart - static_cast<qint64>(t);
    cache.offsetByLocalHour.emplace(hour, offset);
    return offset;
}

class Cursor final {
public:
    explicit Cursor(std::string_view text)
        : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c) {
        // Checks atEnd too, because peek() returns '\0' at the end, which would otherwise match
        // accept('\0').
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }
    // Exactly `count` decimal digits.
    bool digits(int count, int& out) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = peek();
            if (atEnd() || c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
            ++m_pos;
        }
        out = value;
        return true;
    }
    // One or more digits as a fraction of a second, in microseconds (extra digits truncated).
    bool fraction(int& micros) {
        int count = 0;
        micros = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            if (count < 6)
                micros = micros * 10 + (peek() - '0');
            ++count;
            ++m_pos;
        }
        for (int i = count; i < 6; ++i)
            micros *= 10;
        return count > 0;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool parseYear(Cursor& in, int& year) {
    // A signed year needs exactly six digits ("-000001" is year -1); an unsigned one needs exactly
    // four.
    if (in.peek() == '+' || in.peek() == '-') {
        const bool negative = in.peek() == '-';
        in.accept(in.peek());
        if (!in.digits(6, year))
            return false;
        year = negative ? -year : year;
        return true;
    }
    return in.digits(4, year);
}

bool parseZone(Cursor& in, std::optional<qint64>& offsetSeconds) {
    if (in.accept('Z') || in.accept('z')) {
        offsetSeconds = 0;
        return true;
    }
    // With no "Z" and no sign, offsetSeconds stays empty and the caller treats the time as local.
    if (in.peek() != '+' && in.peek() != '-')
        return true;
    const bool negative = in.peek() == '-';
    in.accept(in.peek());
    int hh = 0;
    int mm = 0;
    if (!in.digits(2, hh))
        return false;
    // Minutes may be left off only at the very end, and the colon is optional. "+05", "+0530" and
    // "+05:30" are accepted; "+05x" fails.
    if (!in.atEnd()) {
        in.accept(':');
        if (!in.digits(2, mm))
            return false;
    }
    if (hh > 23 || mm > 59)
        return false;
    const qint64 offset = hh * kSecondsPerHour + mm * 60;
    offsetSeconds = negative ? -offset : offset;
    return true;
}

// Fills buf from the last digit backwards, then copies it out reversed, padding with zeros up to
// width: 7 with width 3 gives "007". Callers pass only non-negative values.
void appendDigits(std::string& out, qint64 value, int width) {
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0)
        out.push_back(buf[--n]);
}

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc) {
    return DateTime(microseconds, utc);
}

DateTime DateTime::fromCivil(const Civil& c, bool utc) {
    // Seconds in the civil calendar as if it were UTC. For a local value the offset of that
    // wall-clock hour is subtracted, so 01:00 local in a zone one hour ahead becomes 00:00 UTC.
    const qint64 civilSeconds = daysFromCivil(c.year, c.month, c.day) * kSecondsPerDay +
                                c.hour * kSecondsPerHour + c.minute * 60 + c.second;
    const qint64 seconds = utc ? civilSeconds : civilSeconds - offsetForLocal(civilSeconds);
    return DateTime(seconds * kMicrosPerSecond + c.microsecond, utc);
}

std::optional<DateTime> DateTime::parseIso(QStringView text) {
    // ISO-8601 text is ASCII; anything else cannot be a time (and must not turn into '?').
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    const QByteArray latin = text.toLatin1();
    return parseIso(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
}

std::optional<DateTime> DateTime::parseIso(std::string_view text) {
    Cursor in(text);
    Civil c;
    if (!parseYear(in, c.year) || !in.accept('-') || !in.digits(2, c.month) || !in.accept('-') ||
        !in.digits(2, c.day))
        return std::nullopt;
    // The day is checked against the real month length, so 2023-02-29 is refused while 2024-02-29
    // is accepted.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month))
        return std::nullopt;
    // The time is optional, and a bare date stays at midnight from Civil's defaults. Seconds are
    // optional too, and a fraction is read only after seconds, after '.' or ','.
    if (in.accept('T') || in.accept('t') || in.accept(' ')) {
        if (!in.digits(2, c.hour) || !in.accept(':') || !in.digits(2, c.minute))
            return std::nullopt;
        if (in.accept(':')) {
            if (!in.digits(2, c.second))
                return std::nullopt;
            if ((in.accept('.') || in.accept(',')) && !in.fraction(c.microsecond))
                return std::nullopt;
        }
        // Ranges are checked after reading, so a second of 60 is refused.
        if (c.hour > 23 || c.minute > 59 || c.second > 59)
            return std::nullopt;
    }
    std::optional<qint64> offset;
    if (!parseZone(in, offset) || !in.atEnd())
        return std::nullopt;
    if (!offset)
        return fromCivil(c, false);
    // With a zone, the fields are read as UTC and then moved by the offset: "10:00+02:00" becomes
    // 08:00Z, held in UTC.
    DateTime utc = fromCivil(c, true);
    utc.m_microseconds -= *offset * kMicrosPerSecond;
    return utc;
}

DateTime DateTime::addMicroseconds(qint64 microseconds) const {
    return DateTime(m_microseconds + microseconds, m_utc);
}

DateTime::Civil DateTime::civil() const {
    // Splits into floored whole seconds and a non-negative microsecond remainder, so -1 µs becomes
    // second -1 with 999999.
    qint64 seconds = floorDiv(m_microseconds, kMicrosPerSecond);
    const qint64 micros = m_microseconds - seconds * kMicrosPerSecond;
    // Clamps to 100 million days either way, keeping the year within int and the arithmetic from
    // overflowing; the microsecond part is kept as it was.
    if (seconds > kMaxAbsSeconds || seconds < -kMaxAbsSeconds)
        seconds = seconds > 0 ? kMaxAbsSeconds : -kMaxAbsSeconds;
    if (!m_utc)
        seconds += offsetAtUtc(seconds);
    const qint64 days = floorDiv(seconds, kSecondsPerDay);
    const qint64 secondOfDay = seconds - days * kSecondsPerDay;
    Civil c;
    civilFromDays(days, c);
    c.hour = static_cast<int>(secondOfDay / kSecondsPerHour);
    c.minute = static_cast<int>(secondOfDay % kSecondsPerHour / 60);
    c.second = static_cast<int>(secondOfDay % 60);
    c.microsecond = static_cast<int>(micros);
    return c;
}

void DateTime::appendIso(std::string& out) const {
    const Civil c = civil();
    // Years 0 to 9999 use four digits and any other year a sign and six digits, the two forms
    // parseYear reads back.
    if (c.year >= 0 && c.year <= 9999) {
        appendDigits(out, c.year, 4);
    } else {
        out.push_back(c.year < 0 ? '-' : '+');
        appendDigits(out, c.year < 0 ? -qint64(c.year) : c.year, 6);
    }
    out.push_back('-');
    appendDigits(out, c.month, 2);
    out.push_back('-');
    appendDigits(out, c.day, 2);
    out.push_back('T');
    appendDigits(out, c.hour, 2);
    out.push_back(':');
    appendDigits(out, c.minute, 2);
    out.push_back(':');
    appendDigits(out, c.second, 2);
    // Milliseconds are always written: 250000 µs gives ".250", and 1500 µs gives ".001500".
    out.push_back('.');
    appendDigits(out, c.microsecond / 1000, 3);
    if (c.microsecond % 1000 != 0)
        appendDigits(out, c.microsecond % 1000, 3);
    // Local values get no suffix, so parseIso reads them back as local.
    if (m_utc)
        out.push_back('Z');
}

std::string DateTime::toIsoUtf8() const {
    std::string out;
    out.reserve(28);
    appendIso(out);
    return out;
}

QString DateTime::toIsoString() const {
    const std::string text = toIsoUtf8();
    // The ISO text is ASCII only, so the Latin-1 conversion keeps it unchanged.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void DateTime::resetLocalZoneCache() {
    // tzset makes the C library reread the zone. Bumping the generation makes every thread's cache
    // clear itself on its next lookup.
    tzset();
    g_zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace quillet
