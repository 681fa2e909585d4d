// Stored entries: a JSON text read as an entry writes and reads back to itself, and comes back the
// same through the history database's columns; any bytes at all read as columns without harm.
#include "core/QuilletError.h"
#include "models/ClipboardItem.h"
#include "models/ClipboardItemColumns.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <array>
#include <deque>

namespace {

using namespace quillet;

// The columns the history database would hold for `item`; `keep` holds their bytes.
ClipboardItemColumns columnsOf(const ClipboardItem& item, std::deque<QByteArray>& keep) {
    const auto bytes = [&keep](const QString& text) {
        keep.push_back(text.toUtf8());
        return std::string_view(keep.back().constData(), size_t(keep.back().size()));
    };
    const auto optional = [&bytes](const std::optional<QString>& text) {
        return text ? std::optional(bytes(*text)) : std::nullopt;
    };
    ClipboardItemColumns c;
    c.id = bytes(item.id());
    c.type = bytes(clipboardItemTypeName(item.type()));
    c.createdAt = item.createdAt().microsecondsSinceEpoch();
    c.createdAtUtc = item.createdAt().isUtc();
    c.sourceApp = bytes(item.sourceApp());
    c.preview = optional(item.preview());
    c.url = optional(item.url());
    c.text = optional(item.text());
    c.imageUrl = optional(item.imageUrl());
    c.metadata = optional(item.metadata());
    c.originDeviceId = optional(item.originDeviceId());
    c.boardId = optional(item.boardId());
    c.html = optional(item.html());
    c.files = optional(item.files());
    if (item.fromSelection())
        c.origin = std::string_view("selection");
    if (item.updatedAt()) {
        c.updatedAt = item.updatedAt()->microsecondsSinceEpoch();
        c.updatedAtUtc = item.updatedAt()->isUtc();
    }
    return c;
}

// The input's bytes cut at each 0x1F into the text columns, in order (what a damaged or foreign
// database could hold: any bytes, not necessarily UTF-8).
ClipboardItemColumns rawColumns(std::string_view text) {
    std::array<std::optional<std::string_view>, 13> pieces;
    for (size_t i = 0; i < pieces.size() && !text.empty(); ++i) {
        const size_t cut = std::min(text.find('\x1f'), text.size());
        pieces[i] = text.substr(0, cut);
        text.remove_prefix(std::min(cut + 1, text.size()));
    }
    ClipboardItemColumns c;
    c.id = pieces[0].value_or(std::string_view());
    c.type = pieces[1].value_or(std::string_view());
    c.sourceApp = pieces[2].value_or(std::string_view());
    c.preview = pieces[3];
    c.url = pieces[4];
    c.text = pieces[5];
    c.imageUrl = pieces[6];
    c.metadata = pieces[7];
    c.originDeviceId = pieces[8];
    c.boardId = pieces[9];
    c.html = pieces[10];
    c.files = pieces[11];
    c.origin = pieces[12];
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ClipboardItem> read;
    try {
        read = ClipboardItem::fromJsonText(text);
    } catch (const QuilletError&) {
    }
    // Update times are written in UTC whatever zone they were read in; everything else comes back
    // as it was.
    if (read) {
        ClipboardItem expected = *read;
        if (read->updatedAt())
            expected = read->copyWith({.updatedAt = read->updatedAt()->toUtc()});
        if (!(ClipboardItem::fromJsonText(read->toJsonText()) == expected))
            std::abort();
        std::deque<QByteArray> keep;
        if (!(ClipboardItem::fromColumns(columnsOf(*read, keep)) == read->copyWith({.index = 0})))
            std::abort();
    }
    const ClipboardItemColumns columns = rawColumns(text);
    const ClipboardItem raw = ClipboardItem::fromColumns(columns);
    // A text column reads as Qt's decoder reads its bytes, told to keep a byte order mark first
    // (broken UTF-8 mended), and its prefixes are the text's.
    const std::optional<QString> decoded = raw.text();
    if (decoded.has_value() != columns.text.has_value())
        std::abort();
    if (decoded) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                         QStringDecoder::Flag::Stateless);
        if (*decoded !=
            decoder.decode(QByteArrayView(columns.text->data(), qsizetype(columns.text->size()))))
            std::abort();
        const qsizetype cut = decoded->size() / 2;
        const QString prefix = raw.textPrefix(cut);
        if (prefix != decoded->left(cut) && !(cut > 0 && decoded->at(cut - 1).isHighSurrogate() &&
                                              prefix == decoded->left(cut - 1)))
            std::abort();
    }
    (void)raw.matchesSearch(QStringLiteral("a"));
    return 0;
}
