/*
 * Implements a pin board value: construction, copies with changed fields, conversion to a
 * category-bar entry, and JSON in both directions. Writing builds the JSON text by hand and toJson
 * parses that text, so the two forms cannot disagree. Reading goes through JsonFieldReader, and
 * any nlohmann JSON exception is turned into a Format QuilletError.
 */
#include "models/ClipboardBoard.h"

#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

ClipboardBoard readBoard(const JsonFieldReader& in) {
    QString id = in.requiredString("id");
    QString label = in.requiredString("label");
    // "color" is required in practice: a missing value is rejected with the same message as a
    // non-integer one, while "sortOrder" defaults to 0.
    const auto color = in.optionalInteger("color");
    if (!color)
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("\"color\" must be a whole number"));
    const std::optional<DateTime> updatedAt = in.optionalTime("updatedAt");
    return ClipboardBoard(std::move(id), std::move(label), static_cast<quint32>(*color),
                          in.optionalInteger("sortOrder").value_or(0), updatedAt);
}

} // namespace

ClipboardBoard::ClipboardBoard(QString id, QString label, quint32 color, qint64 sortOrder,
                               std::optional<DateTime> updatedAt)
    : m_id(std::move(id))
    , m_label(std::move(label))
    , m_color(color)
    , m_sortOrder(sortOrder)
    , m_updatedAt(updatedAt) {
}

ClipboardBoard ClipboardBoard::copyWith(std::optional<QString> label, std::optional<quint32> color,
                                        std::optional<qint64> sortOrder) const {
    // The id and updatedAt are always kept. Changing the label, colour or order does not by itself
    // stamp a time, so a change meant to sync also needs changedAt.
    return ClipboardBoard(m_id, label.value_or(m_label), color.value_or(m_color),
                          sortOrder.value_or(m_sortOrder), m_updatedAt);
}

ClipboardBoard ClipboardBoard::changedAt(DateTime updatedAt) const {
    // The time is stored in UTC, which matches how toJsonText writes it.
    return ClipboardBoard(m_id, m_label, m_color, m_sortOrder, updatedAt.toUtc());
}

ClipboardCategory ClipboardBoard::toCategory() const {
    return ClipboardCategory{m_id, m_label, m_color, false};
}

// Fields are written in the fixed order id, label, color, sortOrder, then updatedAt. updatedAt is
// left out entirely when there is none, and fromJson reads that absence back as no time.
std::string ClipboardBoard::toJsonText() const {
    std::string out = "{\"id\":";
    appendJsonString(out, m_id);
    out.append(",\"label\":");
    appendJsonString(out, m_label);
    out.append(",\"color\":");
    out.append(std::to_string(m_color));
    out.append(",\"sortOrder\":");
    out.append(std::to_string(m_sortOrder));
    if (m_updatedAt) {
        out.append(",\"updatedAt\":\"");
        out.append(m_updatedAt->toUtc().toIsoUtf8());
        out.push_back('"');
    }
    out.push_back('}');
    return out;
}

nlohmann::ordered_json ClipboardBoard::toJson() const {
    return nlohmann::ordered_json::parse(toJsonText());
}

ClipboardBoard ClipboardBoard::fromJson(const nlohmann::ordered_json& json) {
    return readBoard(JsonFieldReader(json));
}

ClipboardBoard ClipboardBoard::fromJsonText(std::string_view text) {
    // The try covers both parsing and reading, so a JSON type error raised inside fromJson is also
    // reported as "Not valid JSON". Errors that fromJson throws as QuilletError pass through
    // unchanged.
    try {
        return fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Not valid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace quillet
