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
    const auto color = in.optionalInteger("color");
    if (!color)
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("\"color\" must be a whole number"));
    return ClipboardBoard(std::move(id), std::move(label), static_cast<quint32>(*color),
                          in.optionalInteger("sortOrder").value_or(0));
}

} // namespace

ClipboardBoard::ClipboardBoard(QString id, QString label, quint32 color, qint64 sortOrder)
    : m_id(std::move(id))
    , m_label(std::move(label))
    , m_color(color)
    , m_sortOrder(sortOrder) {
}

ClipboardBoard ClipboardBoard::copyWith(std::optional<QString> label, std::optional<quint32> color,
                                        std::optional<qint64> sortOrder) const {
    return ClipboardBoard(m_id, label.value_or(m_label), color.value_or(m_color),
                          sortOrder.value_or(m_sortOrder));
}

ClipboardCategory ClipboardBoard::toCategory() const {
    return ClipboardCategory{m_id, m_label, m_color, false};
}

std::string ClipboardBoard::toJsonText() const {
    std::string out = "{\"id\":";
    appendJsonString(out, m_id);
    out.append(",\"label\":");
    appendJsonString(out, m_label);
    out.append(",\"color\":");
    out.append(std::to_string(m_color));
    out.append(",\"sortOrder\":");
    out.append(std::to_string(m_sortOrder));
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
    try {
        return fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Not valid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace quillet
