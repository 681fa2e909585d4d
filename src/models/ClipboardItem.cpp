/*
 * Builds, copies, compares and serialises clipboard history entries. Each entry points at one
 * immutable Data block, which holds a ClipboardItemText with the text parts and a Meta with the
 * other fields, the rarely set ones behind a separate shared Rare. The entry itself keeps only its
 * index and a pointer to the search storage, so renumbering copies no data. Entries come from JSON
 * through JsonFieldReader, from database columns through fieldsOf, or from ClipboardItemFields.
 * They leave as JSON written by hand in a fixed key order, with or without "index", and copyWith
 * builds a new Data only when a field other than the index changes.
 */
#include "models/ClipboardItem.h"

#include "models/ClipboardFileList.h"

#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"
#include "core/RecentTexts.h"
#include "core/Utf8Latin1.h"
#include "models/ClipboardItemColumns.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace quillet {
namespace {

// What an entry without a picture or a board answers for either.
const std::optional<QString> kAbsent;

// Used by timestamp to turn elapsed microseconds into minutes.
constexpr qint64 kMicrosPerMinute = 60'000'000LL;

// Writes a leading comma, so it never writes the first member; appendJson writes "id" itself.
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

// The time is written as a quoted ISO string.
void appendTime(std::string& out, const char* key, const DateTime& time) {
    out.append(",\"");
    out.append(key);
    out.append("\":\"");
    time.appendIso(out);
    out.push_back('"');
}

// The members of an entry other than the parts of its text.
ClipboardItemFields readFields(const JsonFieldReader& in) {
    ClipboardItemFields f;
    f.id = in.requiredString("id");
    f.createdAt = in.requiredTime("createdAt");
    // An absent type keeps the default Text, and so does an unknown name.
    if (auto name = in.sharedStringIfPresent("type"))
        f.type = clipboardItemTypeFromName(*name).value_or(ClipboardItemType::Text);
    f.sourceApp = in.optionalSharedString("sourceApp").value_or(QStringLiteral("Unknown"));
    f.imageUrl = in.optionalString("imageUrl");
    f.index = in.optionalInteger("index").value_or(0);
    f.originDeviceId = in.optionalSharedString("originDeviceId");
    f.boardId = in.optionalSharedString("boardId");
    f.updatedAt = in.optionalTime("updatedAt");
    f.html = in.optionalString("html");
    f.files = in.optionalString("files");
    // Only the value "selection" sets the flag; any other value or none gives false.
    f.fromSelection = in.optionalString("origin") == QLatin1String("selection");
    return f;
}

// The keys of the parts of an entry's text, in the order of ClipboardItemText::Part.
constexpr std::array<std::string_view, 4> kPartKeys{"text", "url", "metadata", "preview"};

// The text parts are read apart from the other fields, by the keys in Part order.
ClipboardItem readItem(const JsonFieldReader& in) {
    ClipboardItemFields f = readFields(in);
    f.text = in.optionalString(kPartKeys[0]);
    f.url = in.optionalString(kPartKeys[1]);
    f.metadata = in.optionalString(kPartKeys[2]);
    f.preview = in.optionalString(kPartKeys[3]);
    return ClipboardItem(std::move(f));
}

} // namespace

// The source app and type name go into the text block beside the parts, so a search reads them
// too.
ClipboardItem::Data::Data(ClipboardItemFields f)
    : text(f.text, f.url, f.metadata, f.preview, f.sourceApp, clipboardItemTypeName(f.type))
    , meta(metaOf(std::move(f))) {
}

ClipboardItem::Data::Data(const ClipboardItemText& t, ClipboardItemFields f)
    : text(t)
    , meta(metaOf(std::move(f))) {
}

// Moves the strings out of `f`; its four rare fields end up in the separate Rare.
ClipboardItem::Data::Meta ClipboardItem::Data::metaOf(ClipboardItemFields&& f) {
    Meta meta{.id = std::move(f.id),
              .sourceApp = std::move(f.sourceApp),
              .originDeviceId = std::move(f.originDeviceId),
              .createdAt = f.createdAt,
              .updatedAt = f.updatedAt,
              .type = f.type,
              .fromSelection = f.fromSelection,
              .rare = nullptr};
    meta.setRare(
        {std::move(f.imageUrl), std::move(f.boardId), std::move(f.html), std::move(f.files)});
    return meta;
}

const std::optional<QString>& ClipboardItem::Data::Meta::imageUrl() const {
    // The shared empty kAbsent lets each accessor return a reference even when no Rare exists.
    return rare ? rare->imageUrl : kAbsent;
}

const std::optional<QString>& ClipboardItem::Data::Meta::boardId() const {
    return rare ? rare->boardId : kAbsent;
}

const std::optional<QString>& ClipboardItem::Data::Meta::html() const {
    return rare ? rare->html : kAbsent;
}

const std::optional<QString>& ClipboardItem::Data::Meta::files() const {
    return rare ? rare->files : kAbsent;
}

// With all four empty, no Rare is allocated, so plain text entries pay nothing for it.
void ClipboardItem::Data::Meta::setRare(Rare values) {
    if (!values.imageUrl && !values.boardId && !values.html && !values.files)
        rare.reset();
    else
        rare = std::make_shared<const Rare>(std::move(values));
}

// m_data is set before m_search, in declaration order, so storage() can be read. fields.index is
// still readable after the move because moving a qint64 leaves its value.
ClipboardItem::ClipboardItem(ClipboardItemFields fields)
    : m_data(std::make_shared<const Data>(std::move(fields)))
    , m_search(m_data->text.storage())
    , m_index(fields.index) {
}

ClipboardItemFields ClipboardItem::fields() const {
    const Data::Meta& m = m_data->meta;
    // Every text part is copied back out of the block by the accessors.
    ClipboardItemFields f{.id = m.id,
                          .type = m.type,
                          .createdAt = m.createdAt,
                          .sourceApp = m.sourceApp,
                          .imageUrl = m.imageUrl(),
                          .html = m.html(),
                          .files = m.files(),
                          .index = m_index,
                          .originDeviceId = m.originDeviceId,
                          .boardId = m.boardId(),
                          .updatedAt = m.updatedAt,
                          .fromSelection = m.fromSelection};
    f.text = text();
    f.url = url();
    f.metadata = metadata();
    f.preview = preview();
    return f;
}

ClipboardItem ClipboardItem::copyWith(const ClipboardItemChanges& c) const {
    // The new index applies on both paths below.
    const qint64 index = c.index.value_or(m_index);
    // With no field change besides the index, the new entry shares the same Data.
    const bool onlyIndex = !c.boardId && !c.clearBoardId && !c.imageUrl && !c.originDeviceId &&
                           !c.updatedAt && !c.clearHtml && !c.clearFiles;
    if (onlyIndex)
        return ClipboardItem(m_data, index);
    // The text is shared, not rebuilt: none of the changes touches it.
    auto data = std::make_shared<Data>(*m_data);
    Data::Meta& f = data->meta;
    // clearBoardId wins over a new boardId; with neither set, the current one is kept.
    std::optional<QString> boardId = c.clearBoardId ? std::nullopt
                                     : c.boardId    ? c.boardId
                                                    : f.boardId();
    std::optional<QString> imageUrl = c.imageUrl ? c.imageUrl : f.imageUrl();
    // Rare is rebuilt whole, and setRare drops it when every field ends up empty.
    f.setRare({std::move(imageUrl), std::move(boardId), c.clearHtml ? std::nullopt : f.html(),
               c.clearFiles ? std::nullopt : f.files()});
    if (c.originDeviceId)
        f.originDeviceId = c.originDeviceId;
    if (c.updatedAt)
        f.updatedAt = c.updatedAt;
    return ClipboardItem(std::move(data), index);
}

// Keys come out in this fixed order: id, type, createdAt, sourceApp, preview, url, text, imageUrl,
// metadata, index, then the optional rest. toJson keeps that order through ordered_json.
void ClipboardItem::appendJson(std::string& out, std::optional<qint64> index) const {
    const Data::Meta& f = m_data->meta;
    out.append("{\"id\":");
    appendJsonString(out, f.id);
    appendMember(out, "type", clipboardItemTypeName(f.type));
    appendTime(out, "createdAt", f.createdAt);
    appendMember(out, "sourceApp", f.sourceApp);
    using Part = ClipboardItemText::Part;
    const auto appendPart = [this, &out](const char* key, Part part) {
        // An absent part is left out, not written as null.
        if (!m_data->text.hasPart(part))
            return;
        out.append(",\"");
        out.append(key);
        out.append("\":");
        m_data->text.appendPartJson(out, part);
    };
    appendPart("preview", Part::Preview);
    appendPart("url", Part::Url);
    appendPart("text", Part::Text);
    appendOptional(out, "imageUrl", f.imageUrl());
    appendPart("metadata", Part::Metadata);
    if (index) {
        out.append(",\"index\":");
        out.append(std::to_string(*index));
    }
    appendOptional(out, "originDeviceId", f.originDeviceId);
    appendOptional(out, "boardId", f.boardId());
    // updatedAt is written in UTC, while createdAt is written as held.
    if (f.updatedAt)
        appendTime(out, "updatedAt", f.updatedAt->toUtc());
    appendOptional(out, "html", f.html());
    appendOptional(out, "files", f.files());
    if (f.fromSelection)
        appendMember(out, "origin", QStringLiteral("selection"));
    out.push_back('}');
}

void ClipboardItem::appendJsonText(std::string& out) const {
    appendJson(out, m_index);
}

// The history store leaves out "index"; the list's order gives it.
std::string ClipboardItem::storedJsonText() const {
    std::string out;
    appendJson(out, std::nullopt);
    return out;
}

std::string ClipboardItem::toJsonText() const {
    std::string out;
    appendJsonText(out);
    return out;
}

nlohmann::ordered_json ClipboardItem::toJson() const {
    // Parsing the written text keeps one writer for both forms.
    return nlohmann::ordered_json::parse(toJsonText());
}

ClipboardItem ClipboardItem::fromJson(const nlohmann::ordered_json& json) {
    return readItem(JsonFieldReader(json));
}

ClipboardItem ClipboardItem::fromJsonText(std::string_view text) {
    nlohmann::ordered_json json;
    // Parse failures become a QuilletError of kind Format that carries the parser's message.
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Not valid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    return fromJson(json);
}

namespace {

// Short texts repeated across many entries (an application, a device, a board) share one copy.
std::optional<QString> sharedText(RecentTexts& recent, std::optional<std::string_view> bytes) {
    if (!bytes)
        return std::nullopt;
    // Texts over 64 bytes are decoded each time and never go into the shared cache.
    if (bytes->size() > 64)
        return textFromUtf8(*bytes);
    return recent.get(*bytes, [&] { return std::optional<QString>(textFromUtf8(*bytes)); });
}

} // namespace

namespace {

// The fields a database row holds beside its texts.
ClipboardItemFields fieldsOf(const ClipboardItemColumns& c) {
    // One cache per field and per thread, so concurrent reads share no cache.
    thread_local RecentTexts apps;
    thread_local RecentTexts devices;
    thread_local RecentTexts boards;
    ClipboardItemFields f;
    // An ASCII id is copied as Latin-1, which skips UTF-8 decoding.
    f.id = isAscii(c.id) ? QString::fromLatin1(c.id.data(), qsizetype(c.id.size()))
                         : textFromUtf8(c.id);
    const QLatin1StringView typeName(c.type.data(), qsizetype(c.type.size()));
    // A name matching no type leaves the default Text.
    for (auto type : kClipboardItemTypes) {
        if (typeName == clipboardItemTypeName(type))
            f.type = type;
    }
    f.createdAt = DateTime::fromMicrosecondsSinceEpoch(c.createdAt, c.createdAtUtc);
    // c.sourceApp is always a view, never absent, so sharedText always returns a value here.
    f.sourceApp = *sharedText(apps, c.sourceApp);
    if (c.imageUrl)
        f.imageUrl = textFromUtf8(*c.imageUrl);
    f.originDeviceId = sharedText(devices, c.originDeviceId);
    f.boardId = sharedText(boards, c.boardId);
    if (c.html)
        f.html = textFromUtf8(*c.html);
    if (c.files)
        f.files = textFromUtf8(*c.files);
    // An absent origin compares unequal, giving false.
    f.fromSelection = c.origin == std::string_view("selection");
    if (c.updatedAt)
        f.updatedAt = DateTime::fromMicrosecondsSinceEpoch(*c.updatedAt, c.updatedAtUtc);
    return f;
}

} // namespace

ClipboardItem ClipboardItem::fromColumns(const ClipboardItemColumns& c,
                                         const ClipboardItemText& text) {
    return ClipboardItem(std::make_shared<const Data>(text, fieldsOf(c)), 0);
}

ClipboardItem ClipboardItem::fromColumns(const ClipboardItemColumns& c) {
    ClipboardItemFields f = fieldsOf(c);
    // The parts go into the entry's text block as they are when they are ASCII or other
    // well-formed UTF-8, through a Latin-1 buffer when every character fits it, and through
    // Qt's decoder when they are not well-formed (mended).
    thread_local std::array<std::string, 4> narrow;
    // Owns the repaired strings, so that their QStringView parts stay valid until the text is
    // built.
    std::array<std::optional<QString>, 4> mended;
    const std::array<std::optional<std::string_view>, 4> columns{c.text, c.url, c.metadata,
                                                                 c.preview};
    ClipboardItemText::Parts parts;
    // Index i follows Part order (text, url, metadata, preview), the same order as `parts`.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i])
            continue;
        const std::string_view bytes = *columns[i];
        if (isAscii(bytes)) {
            // A view straight into the row; the text block copies it.
            parts[i] = QLatin1StringView(bytes.data(), qsizetype(bytes.size()));
            continue;
        }
        // Latin-1 is never longer than its UTF-8, so the byte size is enough room.
        narrow[i].resize(bytes.size());
        // A non-null end means every character fit; for example, the 5 bytes of "café" give 4
        // Latin-1 characters.
        if (const char* end = utf8AsLatin1(bytes, narrow[i].data())) {
            parts[i] = QLatin1StringView(narrow[i].data(), end);
        } else if (isValidUtf8(bytes)) {
            parts[i] = QUtf8StringView(bytes.data(), qsizetype(bytes.size()));
        } else {
            mended[i] = textFromUtf8(bytes);
            parts[i] = QStringView(*mended[i]);
        }
    }
    // Built while `narrow` and `mended` still hold the bytes the views point at; the buffers can
    // be reused after this.
    const ClipboardItemText text(parts, f.sourceApp, clipboardItemTypeName(f.type));
    // The buffers are kept for the next entry, unless a huge one made them huge.
    constexpr size_t kKeptCapacity = 1 << 20;
    for (std::string& buffer : narrow) {
        if (buffer.capacity() > kKeptCapacity)
            std::string().swap(buffer);
    }
    // Index 0; the caller's list order gives the real one.
    return ClipboardItem(std::make_shared<const Data>(text, std::move(f)), 0);
}

OrderedStringMap ClipboardItem::publicMeta() const {
    // sourceApp always comes first, then the optional members in a fixed order.
    OrderedStringMap meta{{QStringLiteral("sourceApp"), sourceApp()}};
    if (auto m = metadata())
        meta.emplace_back(QStringLiteral("metadata"), std::move(*m));
    if (boardId())
        meta.emplace_back(QStringLiteral("boardId"), *boardId());
    return meta;
}

QString ClipboardItem::timestamp(const DateTime& now) const {
    // A createdAt in the future gives a negative elapsed, which clamps minutes to 0 and so shows
    // "just now".
    const qint64 elapsed = now.microsecondsSinceEpoch() - createdAt().microsecondsSinceEpoch();
    const int minutes = static_cast<int>(std::clamp<qint64>(elapsed / kMicrosPerMinute, 0, 60));
    // For example, 90 minutes elapsed clamps minutes to 60 and gives hours 1, so the hours branch
    // answers.
    const int hours = static_cast<int>(std::clamp<qint64>(elapsed / kMicrosPerMinute / 60, 0, 24));
    const qint64 days = elapsed / kMicrosPerMinute / 60 / 24;
    if (minutes < 1)
        return QCoreApplication::translate("quillet::ClipboardItem", "just now");
    if (minutes < 60)
        return QCoreApplication::translate("quillet::ClipboardItem", "%n minutes ago", nullptr,
                                           minutes);
    if (hours < 24)
        return QCoreApplication::translate("quillet::ClipboardItem", "%n hours ago", nullptr,
                                           hours);
    // 24 to 47 hours gives days 1; days is at least 1 whenever hours reaches the clamp of 24.
    if (days == 1)
        return QCoreApplication::translate("quillet::ClipboardItem", "yesterday");
    // Two to six days are counted; seven or more fall through to a date.
    if (days < 7) {
        const int count = static_cast<int>(days);
        return QCoreApplication::translate("quillet::ClipboardItem", "%n days ago", nullptr, count);
    }
    // Older entries by their local date, written as the reader's locale writes a short date.
    const DateTime::Civil c = createdAt().toLocal().civil();
    return QLocale().toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat);
}

bool ClipboardItem::matchesSearch(QStringView query) const {
    // Builds a query for each call; over many entries, one ClipboardSearchQuery built once and
    // passed to the other overload avoids that.
    return matchesSearch(ClipboardSearchQuery(query));
}

bool ClipboardItem::operator==(const ClipboardItem& other) const {
    // The index is compared first, since two entries that share Data can still differ in it.
    if (m_index != other.m_index)
        return false;
    // Shared Data means every other field is equal.
    if (m_data == other.m_data)
        return true;
    const Data::Meta& a = m_data->meta;
    const Data::Meta& b = other.m_data->meta;
    // Otherwise every field is compared one by one, the text through its parts' lengths and
    // characters.
    return a.id == b.id && a.type == b.type && a.createdAt == b.createdAt &&
           a.sourceApp == b.sourceApp && m_data->text.samePartsAs(other.m_data->text) &&
           a.imageUrl() == b.imageUrl() && a.originDeviceId == b.originDeviceId &&
           a.boardId() == b.boardId() && a.updatedAt == b.updatedAt && a.html() == b.html() &&
           a.files() == b.files() && a.fromSelection == b.fromSelection;
}

QStringList ClipboardItem::fileNames() const {
    // The stored list is read when present; with none, or when it cannot be read, the text's
    // non-empty lines stand as the names.
    const auto list =
        files() ? ClipboardFileList::fromStored(*files()) : std::optional<ClipboardFileList>();
    return list ? list->names()
                : text().value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace quillet
