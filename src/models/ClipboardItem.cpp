#include "models/ClipboardItem.h"

#include "core/FlatJsonObject.h"
#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"
#include "core/SubstringSearch.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <mutex>

namespace quillet {
namespace {

constexpr qint64 kMicrosPerMinute = 60'000'000LL;

// Runs `fill` once per flag, whichever thread gets there first; cheap once the flag is set
// (std::call_once is not: it takes the slow path on every call).
template <typename Fill> void fillOnce(std::atomic<bool>& ready, Fill&& fill) {
    if (ready.load(std::memory_order_acquire))
        return;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (ready.load(std::memory_order_relaxed))
        return;
    fill();
    ready.store(true, std::memory_order_release);
}

void appendMember(std::string& out, const char* key, const QString& value) {
    out.push_back(',');
    out.push_back('"');
    out.append(key);
    out.append("\":");
    appendJsonString(out, value);
}

void appendOptional(std::string& out, const char* key, const std::optional<QString>& value) {
    if (value)
        appendMember(out, key, *value);
}

void appendTime(std::string& out, const char* key, const DateTime& time) {
    out.append(",\"");
    out.append(key);
    out.append("\":\"");
    time.appendIso(out);
    out.push_back('"');
}

ClipboardItem readItem(const JsonFieldReader& in) {
    ClipboardItemFields f;
    f.id = in.requiredString("id");
    f.createdAt = in.requiredTime("createdAt");
    if (auto name = in.sharedStringIfPresent("type"))
        f.type = clipboardItemTypeFromName(*name).value_or(ClipboardItemType::Text);
    f.sourceApp = in.optionalSharedString("sourceApp").value_or(QStringLiteral("Unknown"));
    f.preview = in.optionalString("preview");
    f.url = in.optionalString("url");
    f.text = in.optionalString("text");
    f.imageUrl = in.optionalString("imageUrl");
    f.metadata = in.optionalString("metadata");
    f.index = in.optionalInteger("index").value_or(0);
    f.originDeviceId = in.optionalSharedString("originDeviceId");
    f.boardId = in.optionalSharedString("boardId");
    f.updatedAt = in.optionalTime("updatedAt");
    return ClipboardItem(std::move(f));
}

// The hash of three consecutive UTF-16 units (Latin-1 bytes are the same values).
constexpr quint32 trigramHash(quint32 a, quint32 b, quint32 c) {
    const quint32 h = a * 0x9E3779B1u ^ (b * 0x85EBCA77u + 0x27D4EB2Fu) ^ c * 0xC2B2AE3Du;
    return h ^ (h >> 15);
}

// Calls `visit` with the hash of every trigram of the units.
template <typename Unit, typename Visit>
void forEachTrigram(const Unit* units, qsizetype count, Visit&& visit) {
    for (qsizetype i = 2; i < count; ++i)
        visit(trigramHash(quint32(units[i - 2]), quint32(units[i - 1]), quint32(units[i])));
}

// About four bits per trigram, from 64 to 4,096 bits.
template <typename Unit> std::vector<quint64> trigramBitsOf(const Unit* units, qsizetype count) {
    size_t bits = 64;
    while (bits < 4096 && bits < size_t(count) * 4)
        bits *= 2;
    std::vector<quint64> words(bits / 64);
    const quint32 mask = quint32(bits - 1);
    forEachTrigram(units, count, [&words, mask](quint32 h) {
        const quint32 bit = h & mask;
        words[bit / 64] |= quint64(1) << (bit % 64);
    });
    return words;
}

QString plural(qint64 n, const char* unit) {
    return QStringLiteral("%1 %2%3 ago")
        .arg(n)
        .arg(QLatin1String(unit), n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ClipboardSearchQuery::ClipboardSearchQuery(QStringView query)
    : m_lowered(query.trimmed().toString().toLower()) {
    bool fits = true;
    for (QChar c : m_lowered) {
        if (c.unicode() > 0xFF) {
            fits = false;
            break;
        }
    }
    if (fits)
        m_latin1 = m_lowered.toLatin1();
    forEachTrigram(m_lowered.utf16(), m_lowered.size(),
                   [this](quint32 h) { m_trigrams.push_back(h); });
}

ClipboardItem::ClipboardItem(ClipboardItemFields fields)
    : m_index(fields.index) {
    m_data = std::make_shared<const Data>(std::move(fields));
}

ClipboardItemFields ClipboardItem::fields() const {
    ClipboardItemFields f = m_data->fields;
    f.index = m_index;
    return f;
}

ClipboardItem ClipboardItem::copyWith(const ClipboardItemChanges& c) const {
    const qint64 index = c.index.value_or(m_index);
    const bool onlyIndex =
        !c.boardId && !c.clearBoardId && !c.imageUrl && !c.originDeviceId && !c.updatedAt;
    if (onlyIndex)
        return ClipboardItem(m_data, index);
    ClipboardItemFields f = fields();
    f.index = index;
    if (c.boardId)
        f.boardId = c.boardId;
    if (c.clearBoardId)
        f.boardId.reset();
    if (c.imageUrl)
        f.imageUrl = c.imageUrl;
    if (c.originDeviceId)
        f.originDeviceId = c.originDeviceId;
    if (c.updatedAt)
        f.updatedAt = c.updatedAt;
    return ClipboardItem(std::move(f));
}

ClipboardItem::Encoded ClipboardItem::encoded() const {
    const ClipboardItemFields& f = m_data->fields;
    std::string head = "{\"id\":";
    appendJsonString(head, f.id);
    appendMember(head, "type", clipboardItemTypeName(f.type));
    appendTime(head, "createdAt", f.createdAt);
    appendMember(head, "sourceApp", f.sourceApp);
    appendOptional(head, "preview", f.preview);
    appendOptional(head, "url", f.url);
    appendOptional(head, "text", f.text);
    appendOptional(head, "imageUrl", f.imageUrl);
    appendOptional(head, "metadata", f.metadata);
    head.append(",\"index\":");
    std::string tail;
    appendOptional(tail, "originDeviceId", f.originDeviceId);
    appendOptional(tail, "boardId", f.boardId);
    if (f.updatedAt)
        appendTime(tail, "updatedAt", f.updatedAt->toUtc());
    tail.push_back('}');
    return Encoded{std::move(head), std::move(tail)};
}

void ClipboardItem::appendJsonText(std::string& out) const {
    const Encoded e = encoded();
    out.append(e.head);
    out.append(std::to_string(m_index));
    out.append(e.tail);
}

std::string ClipboardItem::storedJsonText() const {
    Encoded e = encoded();
    constexpr std::string_view kIndexKey = ",\"index\":";
    e.head.resize(e.head.size() - kIndexKey.size());
    e.head.append(e.tail);
    return std::move(e.head);
}

std::string ClipboardItem::toJsonText() const {
    std::string out;
    appendJsonText(out);
    return out;
}

nlohmann::ordered_json ClipboardItem::toJson() const {
    return nlohmann::ordered_json::parse(toJsonText());
}

ClipboardItem ClipboardItem::fromJson(const nlohmann::ordered_json& json) {
    return readItem(JsonFieldReader(json));
}

ClipboardItem ClipboardItem::fromJsonText(std::string_view text) {
    static constexpr std::string_view kKeys[] = {
        "id",       "type",     "createdAt", "sourceApp",      "preview", "url",      "text",
        "imageUrl", "metadata", "index",     "originDeviceId", "boardId", "updatedAt"};
    FlatJsonObject flat;
    if (flat.read(text)) {
        if (!flat.otherStringsAreValid(kKeys))
            throw QuilletError(QuilletError::Kind::Format,
                               QStringLiteral("Not valid JSON: a text is malformed"));
        return readItem(JsonFieldReader(flat));
    }
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Not valid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    return fromJson(json);
}

OrderedStringMap ClipboardItem::publicMeta() const {
    OrderedStringMap meta{{QStringLiteral("sourceApp"), sourceApp()}};
    if (metadata())
        meta.emplace_back(QStringLiteral("metadata"), *metadata());
    if (boardId())
        meta.emplace_back(QStringLiteral("boardId"), *boardId());
    return meta;
}

QString ClipboardItem::timestamp(const DateTime& now) const {
    const qint64 elapsed = now.microsecondsSinceEpoch() - createdAt().microsecondsSinceEpoch();
    const qint64 minutes = elapsed / kMicrosPerMinute;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (minutes < 1)
        return QStringLiteral("just now");
    if (minutes < 60)
        return plural(minutes, "minute");
    if (hours < 24)
        return plural(hours, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return QStringLiteral("%1 days ago").arg(days);
    const DateTime::Civil c = createdAt().civil();
    return QStringLiteral("%1-%2-%3")
        .arg(c.year)
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'));
}

const ClipboardItem::SearchText& ClipboardItem::searchText() const {
    fillOnce(m_data->searchReady, [this] {
        const ClipboardItemFields& f = m_data->fields;
        QString joined;
        for (const auto* part : {&f.text, &f.url, &f.metadata, &f.preview}) {
            if (*part) {
                joined += **part;
                joined += QLatin1Char(' ');
            }
        }
        joined += f.sourceApp;
        joined += QLatin1Char(' ');
        joined += clipboardItemTypeName(f.type);
        SearchText search;
        search.wide = joined.toLower();
        bool fits = true;
        for (QChar c : search.wide) {
            if (c.unicode() > 0xFF) {
                fits = false;
                break;
            }
        }
        if (fits) {
            search.latin1 = search.wide.toLatin1();
            search.wide.clear();
            search.trigramBits = trigramBitsOf(
                reinterpret_cast<const uchar*>(search.latin1->constData()), search.latin1->size());
        } else {
            search.trigramBits = trigramBitsOf(search.wide.utf16(), search.wide.size());
        }
        m_data->search = std::move(search);
    });
    return m_data->search;
}

void ClipboardItem::prefetchSearch() const {
    const Data* data = m_data.get();
    __builtin_prefetch(data);
    if (data->searchReady.load(std::memory_order_relaxed))
        __builtin_prefetch(data->search.trigramBits.data());
}

bool ClipboardItem::matchesSearch(QStringView query) const {
    return matchesSearch(ClipboardSearchQuery(query));
}

bool ClipboardItem::matchesSearch(const ClipboardSearchQuery& query) const {
    if (query.isEmpty())
        return true;
    const SearchText& s = searchText();
    const quint32 mask = quint32(s.trigramBits.size() * 64 - 1);
    for (const quint32 h : query.trigrams()) {
        const quint32 bit = h & mask;
        if (!(s.trigramBits[bit / 64] & (quint64(1) << (bit % 64))))
            return false;
    }
    if (s.latin1) {
        if (!query.latin1())
            return false;
        const QByteArray& hay = *s.latin1;
        const QByteArray& needle = *query.latin1();
        return containsBytes(std::string_view(hay.constData(), size_t(hay.size())),
                             std::string_view(needle.constData(), size_t(needle.size())));
    }
    return s.wide.contains(query.lowered());
}

bool ClipboardItem::operator==(const ClipboardItem& other) const {
    if (m_index != other.m_index)
        return false;
    if (m_data == other.m_data)
        return true;
    const ClipboardItemFields& a = m_data->fields;
    const ClipboardItemFields& b = other.m_data->fields;
    return a.id == b.id && a.type == b.type && a.createdAt == b.createdAt &&
           a.sourceApp == b.sourceApp && a.preview == b.preview && a.url == b.url &&
           a.text == b.text && a.imageUrl == b.imageUrl && a.metadata == b.metadata &&
           a.originDeviceId == b.originDeviceId && a.boardId == b.boardId &&
           a.updatedAt == b.updatedAt;
}

} // namespace quillet
