#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quillet {

// One text frame of the realtime socket (Phoenix serializer 1.0.0) as the client reads it: the
// envelope at once, the parts each event carries on demand. Nothing here throws: a frame or a
// part that cannot be read is absent, and the client passes over it.
class SupabaseRealtimeMessage final {
public:
    // The answer to a join: refused with the server's reason, or accepted with the ids the
    // server gave the bindings, in their order. Ids are whole numbers that fit 64 bits; other
    // values are skipped, here and in a change.
    struct JoinReply {
        bool ok = false;
        QString reason;
        std::vector<qint64> bindingIds;
    };
    // A postgres_changes event: the binding ids it matched and the change itself.
    struct Change {
        std::vector<qint64> ids;
        const nlohmann::json* data = nullptr;
    };

    // Absent unless the frame is a JSON object with text "topic" and "event". A "ref" of text or
    // a whole number is kept as text; a "payload" that is not an object reads as an empty one.
    static std::optional<SupabaseRealtimeMessage> parse(const QString& text);

    const QString& topic() const { return m_topic; }
    const std::string& event() const { return m_event; }
    const QString& ref() const { return m_ref; }
    const nlohmann::json& payload() const;

    // A "phx_reply": its status and, when refused, the reason ("the join was refused" when the
    // server gave none). Absent for another event or a status that is not text.
    std::optional<JoinReply> joinReply() const;
    // A "postgres_changes" event with an "ids" list and a "data" object; the change points into
    // this message.
    std::optional<Change> change() const;
    // The message of a "system" event whose status is "error" ("error" when it has none).
    std::optional<QString> systemError() const;
    // "phx_close" or "phx_error": the server closed the channel or it crashed there.
    bool closesChannel() const;

private:
    nlohmann::json m_message;
    QString m_topic;
    std::string m_event;
    QString m_ref;
};

} // namespace quillet
