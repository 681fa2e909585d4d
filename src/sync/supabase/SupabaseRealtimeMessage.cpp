/*
 * Reads and writes the realtime socket's text frames in both serializer forms. parse keeps the
 * whole JSON document and lifts out topic, event, ref and join ref. joinReply, change and
 * systemError each check the event name, then read their parts from payload() on demand, so a
 * message must outlive any Change whose data points into it. frame builds outgoing frames: the
 * array form only for the exact version "2.0.0", the object form for any other string. JSON is
 * parsed with exceptions off, so unreadable parts come back as std::nullopt.
 */
#include "sync/supabase/SupabaseRealtimeMessage.h"

#include <cmath>
#include <limits>

namespace quillet {
namespace {

// A ref as text: strings as they are, integers in decimal (7 becomes "7"). Null, floats and
// anything else give an empty string, the same as a missing ref.
QString stringOf(const nlohmann::json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return {};
}

// An id: a whole number that fits, as the server's binding ids always are. Anything else (a
// fraction, a number beyond 64 bits) names no binding; converting it would be undefined.
std::optional<qint64> idOf(const nlohmann::json& value) {
    // nlohmann reports an unsigned number as an integer too, so unsigned values are excluded here
    // and range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto id = value.get<quint64>();
        // Above the qint64 maximum (2^63, say) the cast would turn into a negative id, so such a
        // value is rejected.
        if (id > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(id);
    }
    if (value.is_number_float()) {
        // 2^63 is exact as a double; everything below it in magnitude converts.
        constexpr double kLimit = 9'223'372'036'854'775'808.0;
        const double id = value.get<double>();
        // The negated range test also rejects NaN, whose comparisons are all false. trunc rejects
        // fractions such as 3.5, while 3.0 becomes id 3.
        if (!(id >= -kLimit && id < kLimit) || std::trunc(id) != id)
            return std::nullopt;
        return qint64(id);
    }
    return std::nullopt;
}

// The text member `key`: `fallback` when missing, absent when of another type.
std::optional<std::string> textMember(const nlohmann::json& object, const char* key,
                                      const char* fallback) {
    const auto it = object.find(key);
    // A missing member counts as present with the fallback, so a reply with no status reads as
    // status "" rather than as absent.
    if (it == object.end())
        return std::string(fallback);
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::optional<SupabaseRealtimeMessage> SupabaseRealtimeMessage::parse(const QString& text) {
    SupabaseRealtimeMessage message;
    // Bad text parses to a discarded value, which is neither array nor object, so both branches
    // below fail and the result is absent. The document is kept so payload() and the accessors can
    // read it later.
    message.m_message = nlohmann::json::parse(text.toStdString(), nullptr, false);
    const nlohmann::json& json = message.m_message;
    if (json.is_array()) {
        // Only topic and event must be text. The refs may be null, as in [null, null,
        // "realtime:x", "postgres_changes", {...}], and the payload is checked only when it is
        // read.
        if (json.size() != 5 || !json[2].is_string() || !json[3].is_string())
            return std::nullopt;
        message.m_joinRef = stringOf(json[0]);
        message.m_ref = stringOf(json[1]);
        message.m_topic = QString::fromStdString(json[2].get<std::string>());
        message.m_event = json[3].get<std::string>();
        return message;
    }
    if (!json.is_object())
        return std::nullopt;
    const auto topic = json.find("topic");
    const auto event = json.find("event");
    if (topic == json.end() || !topic->is_string() || event == json.end() || !event->is_string())
        return std::nullopt;
    message.m_topic = QString::fromStdString(topic->get<std::string>());
    message.m_event = event->get<std::string>();
    // In the object form, ref and join_ref are optional and stay empty when missing.
    if (const auto ref = json.find("ref"); ref != json.end())
        message.m_ref = stringOf(*ref);
    if (const auto joinRef = json.find("join_ref"); joinRef != json.end())
        message.m_joinRef = stringOf(*joinRef);
    return message;
}

std::string SupabaseRealtimeMessage::frame(const std::string& version, const QString& joinRef,
                                           const QString& ref, const QString& topic,
                                           const char* event, const nlohmann::json& payload) {
    // An empty ref becomes JSON null; this applies only to the array form.
    const auto refValue = [](const QString& value) {
        return value.isEmpty() ? nlohmann::json() : nlohmann::json(value.toStdString());
    };
    if (version == "2.0.0") {
        return nlohmann::json::array(
                   {refValue(joinRef), refValue(ref), topic.toStdString(), event, payload})
            .dump();
    }
    // In the object form, ref is always written (as "" when empty), while join_ref is added only
    // when set.
    nlohmann::json message{{"topic", topic.toStdString()},
                           {"event", event},
                           {"payload", payload},
                           {"ref", ref.toStdString()}};
    if (!joinRef.isEmpty())
        message["join_ref"] = joinRef.toStdString();
    return message.dump();
}

const nlohmann::json& SupabaseRealtimeMessage::payload() const {
    // A shared empty object is returned for a missing or non-object payload, so callers always get
    // an object to search.
    static const nlohmann::json empty = nlohmann::json::object();
    if (m_message.is_array()) {
        // parse accepts arrays only of size five, so index 4 exists.
        const nlohmann::json& value = m_message[4];
        return value.is_object() ? value : empty;
    }
    const auto it = m_message.find("payload");
    return it != m_message.end() && it->is_object() ? *it : empty;
}

std::optional<SupabaseRealtimeMessage::JoinReply> SupabaseRealtimeMessage::joinReply() const {
    if (m_event != "phx_reply")
        return std::nullopt;
    const nlohmann::json& body = payload();
    // A missing status reads as "", which is not "ok" and so counts as refused. A non-text status
    // makes the whole reply absent.
    const auto status = textMember(body, "status", "");
    if (!status)
        return std::nullopt;
    static const nlohmann::json noResponse = nlohmann::json::object();
    const auto responseIt = body.find("response");
    // A missing response is taken as an empty object, so the lookups below find nothing.
    const nlohmann::json& response = responseIt != body.end() ? *responseIt : noResponse;
    JoinReply reply;
    reply.ok = *status == "ok";
    if (!reply.ok) {
        // find is used only on an object; for any other response, the end iterator means there is
        // no reason.
        const auto reason = response.is_object() ? response.find("reason") : response.end();
        reply.reason = reason != response.end() && reason->is_string()
                           ? QString::fromStdString(reason->get<std::string>())
                           : QStringLiteral("the join was refused");
        return reply;
    }
    // The server echoes the bindings in order with their ids; events name those ids.
    const auto echoed = response.is_object() ? response.find("postgres_changes") : response.end();
    if (echoed != response.end() && echoed->is_array()) {
        // A binding that is not an object, or has no usable id, is skipped without a placeholder,
        // so bindingIds holds only the readable ids in server order.
        for (const auto& binding : *echoed) {
            if (!binding.is_object())
                continue;
            const auto id = binding.find("id");
            if (const auto value = id != binding.end() ? idOf(*id) : std::nullopt)
                reply.bindingIds.push_back(*value);
        }
    }
    return reply;
}

std::optional<SupabaseRealtimeMessage::Change> SupabaseRealtimeMessage::change() const {
    if (m_event != "postgres_changes")
        return std::nullopt;
    const nlohmann::json& body = payload();
    const auto ids = body.find("ids");
    const auto data = body.find("data");
    if (ids == body.end() || !ids->is_array() || data == body.end() || !data->is_object())
        return std::nullopt;
    Change change;
    // Points into m_message, so it is valid only while this message lives unchanged.
    change.data = &*data;
    for (const auto& id : *ids) {
        // Ids that idOf cannot read are dropped; if every id fails, the Change is still returned,
        // with empty ids.
        if (const auto value = idOf(id))
            change.ids.push_back(*value);
    }
    return change;
}

std::optional<QString> SupabaseRealtimeMessage::systemError() const {
    if (m_event != "system")
        return std::nullopt;
    const nlohmann::json& body = payload();
    // A missing status reads as "" and so is no error; a non-text status makes the result absent.
    const auto status = textMember(body, "status", "");
    if (!status || *status != "error")
        return std::nullopt;
    // A missing message falls back to "error"; a non-text one makes the result absent.
    const auto message = textMember(body, "message", "error");
    if (!message)
        return std::nullopt;
    return QString::fromStdString(*message);
}

bool SupabaseRealtimeMessage::closesChannel() const {
    return m_event == "phx_close" || m_event == "phx_error";
}

} // namespace quillet
