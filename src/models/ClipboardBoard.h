#pragma once

#include "core/DateTime.h"
#include "models/ClipboardCategory.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// A named, coloured pin board; `updatedAt` tells when it last changed (here or on the device
// that sync took it from), none for a board from before boards synced.
class ClipboardBoard final {
public:
    ClipboardBoard() = default;
    ClipboardBoard(QString id, QString label, quint32 color, qint64 sortOrder,
                   std::optional<DateTime> updatedAt = std::nullopt);

    const QString& id() const { return m_id; }
    const QString& label() const { return m_label; }
    quint32 color() const { return m_color; }
    qint64 sortOrder() const { return m_sortOrder; }
    const std::optional<DateTime>& updatedAt() const { return m_updatedAt; }

    ClipboardBoard copyWith(std::optional<QString> label, std::optional<quint32> color = {},
                            std::optional<qint64> sortOrder = {}) const;
    ClipboardBoard changedAt(DateTime updatedAt) const;
    ClipboardCategory toCategory() const;

    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;
    static ClipboardBoard fromJson(const nlohmann::ordered_json& json);
    static ClipboardBoard fromJsonText(std::string_view text);

    bool operator==(const ClipboardBoard& other) const = default;

private:
    QString m_id;
    QString m_label;
    quint32 m_color = 0;
    qint64 m_sortOrder = 0;
    std::optional<DateTime> m_updatedAt;
};

} // namespace quillet
