#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// A point in time with microsecond precision, held either in UTC or in the local time zone.
// The zone only matters for the civil fields and the ISO-8601 text; comparisons of instants go
// through isBefore()/microsecondsSinceEpoch(). Equality needs the same instant and the same zone.
class DateTime final {
public:
    struct Civil {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int microsecond = 0;
    };

    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc);
    static DateTime fromCivil(const Civil& civil, bool utc);
    // ISO-8601 extended text: date, then optionally "T" (or a space) and hh:mm[:ss[.fraction]],
    // then optionally "Z" or an offset. Text without a zone is local time; with one, UTC.
    static std::optional<DateTime> parseIso(std::string_view text);
    static std::optional<DateTime> parseIso(QStringView text);

    qint64 microsecondsSinceEpoch() const { return m_microseconds; }
    bool isUtc() const { return m_utc; }
    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_microseconds, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_microseconds, false); }
    DateTime addMicroseconds(qint64 microseconds) const;
    bool isBefore(const DateTime& other) const { return m_microseconds < other.m_microseconds; }

    // The civil fields in the zone this value is held in.
    Civil civil() const;

    // Date, "T", hh:mm:ss.mmm, three more digits of microseconds when not zero, "Z" for UTC.
    void appendIso(std::string& out) const;
    std::string toIsoUtf8() const;
    QString toIsoString() const;

    bool operator==(const DateTime& other) const = default;

    // The local-zone offsets are cached per hour; tests that change TZ call this afterwards.
    static void resetLocalZoneCache();

private:
    DateTime(qint64 microseconds, bool utc)
        : m_microseconds(microseconds)
        , m_utc(utc) {}

    qint64 m_microseconds = 0;
    bool m_utc = true;
};

} // namespace quillet
