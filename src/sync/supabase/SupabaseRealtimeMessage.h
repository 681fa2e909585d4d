#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quillet {

// One text frame of the realtime socket as the client reads it, in either of Phoenix's forms: an
// object {"topic","event","payload","ref"} (serializer 1.0.0) or an array [join_ref, ref, topic,
// event, payload] (2.0.0). The envelope is read at once, the parts each event carries on demand.
// Nothing here throws: a frame or a part that cannot be read is absent, and the client passes over
// it.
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

    // Absent unless the frame is a JSON object with text "topic" and "event", or an array of
    // five whose third and fourth are text. A ref of text or a whole number is kept as text; a
    // payload that is not an object reads as an empty one.
    static std::optional<SupabaseRealtimeMessage> parse(const QString& text);
    // The frame of a message the client sends, in the form of `version` ("1.0.0" or "2.0.0"); an
    // empty join ref is left out (1.0.0) or null (2.0.0).
    static std::string frame(const std::string& version, const QString& joinRef, const QString& ref,
                             const QString& topic, const char* event,
                             const nlohmann::json& payload);

    const QString& topic() const { return m_topic; }
    const std::string& event() const { return m_event; }
    const QString& ref() const { return m_ref; }
    const QString& joinRef() const { return m_joinRef; }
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
    QString m_joinRef;
};

} // namespace quillet
