/*
 * Serves realtime websocket clients. `accept` wraps each socket in a Client, and `handleMessage`
 * answers heartbeats, joins, token refreshes and leaves. `join` checks the channel's JWT and turns
 * its `postgres_changes` config into Bindings. The poll timer starts with the first successful
 * join, and the replication slot is created with the first join that has bindings. Each poll reads
 * decoded changes from the slot, fetches the affected rows once per watching channel in one batch,
 * then has `deliver` send each change to the channels whose bindings match and whose role can read
 * the row. Rows are read inside a transaction with the channel's role and claims set, so what that
 * role may read decides what is sent.
 */
#include "RealtimeHub.h"

#include "JsonInput.h"

#include "PgConnection.h"

#include <QDateTime>
#include <QWebSocket>

#include <functional>

namespace localbase {

namespace {

// The interval between reads of the replication slot, 100 ms.
constexpr int kPollMs = 100;
// Client messages are joins, heartbeats and tokens: small.
constexpr quint64 kMaxMessageBytes = 1024 * 1024;
// The logical replication slot that `join` creates and `poll` drains.
const QByteArray kSlot = "quillet_realtime";

// Wraps a name in double quotes and doubles any quote inside, so `my"tab` becomes `"my""tab"`.
QByteArray quotedIdent(const std::string& name) {
    QByteArray out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

// "2026-12-15 06:19:21.333428+00" → "2026-12-15T06:19:21.333Z" (the server runs in UTC).
std::string commitTimestamp(const std::string& wal) {
    // Fraction digits are cut, not rounded: ".333428" gives "333", and ".5" is padded to "500".
    // Without a dot the millis are "000", and a string shorter than 19 characters gets the time
    // "00:00:00".
    std::string date = wal.substr(0, 10);
    std::string time = wal.size() >= 19 ? wal.substr(11, 8) : "00:00:00";
    std::string millis = "000";
    const size_t dot = wal.find('.');
    if (dot != std::string::npos) {
        std::string digits;
        for (size_t i = dot + 1; i < wal.size() && std::isdigit(static_cast<unsigned char>(wal[i]));
             ++i)
            digits += wal[i];
        digits.resize(3, '0');
        millis = digits;
    }
    return date + "T" + time + "." + millis + "Z";
}

// Strings come out without quotes and other values as JSON text, so 42 gives "42", true gives
// "true" and null gives "null".
std::string valueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Both sides compare as text. An unknown operator matches nothing.
bool filterMatches(const std::string& op, const std::string& actual, const std::string& wanted) {
    if (op == "eq")
        return actual == wanted;
    if (op == "neq")
        return actual != wanted;
    if (op == "lt")
        return actual < wanted;
    if (op == "lte")
        return actual <= wanted;
    if (op == "gt")
        return actual > wanted;
    if (op == "gte")
        return actual >= wanted;
    return false;
}

} // namespace

// The timer is only configured here. `join` starts it.
RealtimeHub::RealtimeHub(PgConnection& db, const Jwt& jwt, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_jwt(jwt) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &RealtimeHub::poll);
}

// Deleting a Client also deletes the socket it owns through its unique_ptr.
RealtimeHub::~RealtimeHub() {
    qDeleteAll(m_clients);
}

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket, const QByteArray& apiKey,
                         bool arrays) {
    // Caps each incoming message and frame at 1 MiB.
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    // The Client is owned through the raw pointer in `m_clients` until its socket disconnects.
    auto* client = new Client{std::move(socket), apiKey, arrays, {}};
    m_clients.append(client);
    connect(client->socket.get(), &QWebSocket::textMessageReceived, this,
            [this, client](const QString& text) { onMessage(client, text); });
    // This runs inside the socket's own signal, so the socket is released and deleted later while
    // the Client is freed at once.
    connect(client->socket.get(), &QWebSocket::disconnected, this, [this, client] {
        m_clients.removeOne(client);
        client->socket.release()->deleteLater();
        delete client;
    });
}

void RealtimeHub::closeAll() {
    // Each socket's disconnection removes its client; the list is walked over a copy.
    const QList<Client*> clients = m_clients;
    for (Client* client : clients)
        client->socket->abort();
}

// Version 2 clients get `[join_ref, ref, topic, event, payload]`. Object frames carry no
// `join_ref`.
void RealtimeHub::send(Client& client, const nlohmann::json& joinRef, const nlohmann::json& ref,
                       const std::string& topic, const std::string& event,
                       const nlohmann::json& payload) {
    nlohmann::json frame;
    if (client.arrays) {
        frame = nlohmann::json::array({joinRef, ref, topic, event, payload});
    } else {
        frame = {{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}};
    }
    client.socket->sendTextMessage(QString::fromStdString(frame.dump()));
}

// Accepts only a token whose signature verifies, that carries `role` and `exp`, that has not
// expired, and whose role is one of three names. The channel is written only on success. For
// example, an `exp` 100 seconds in the past gives "Token has expired 100 seconds ago". A
// non-numeric `exp` or `role` throws a JSON exception.
bool RealtimeHub::claimsFor(const QByteArray& token, Channel& channel, std::string& error) const {
    const auto claims = m_jwt.verify(token);
    if (!claims || !claims->contains("role") || !claims->contains("exp")) {
        error = "InvalidJWTToken: The token provided is not a valid JWT";
        return false;
    }
    const qint64 left = (*claims)["exp"].get<qint64>() - QDateTime::currentSecsSinceEpoch();
    if (left <= 0) {
        error = "InvalidJWTToken: Token has expired " + std::to_string(-left) + " seconds ago";
        return false;
    }
    const std::string role = (*claims)["role"].get<std::string>();
    if (role != "anon" && role != "authenticated" && role != "service_role") {
        error = "InvalidJWTToken: role is not allowed";
        return false;
    }
    channel.role = QByteArray::fromStdString(role);
    channel.claims = QByteArray::fromStdString(claims->dump());
    channel.sub = QByteArray::fromStdString(claims->value("sub", ""));
    return true;
}

// A frame with a field of the wrong type is dropped without any reply.
void RealtimeHub::onMessage(Client* client, const QString& text) {
    try {
        handleMessage(client, text);
    } catch (const nlohmann::json::exception&) {
        // A field of the wrong type: not a message of the protocol; Phoenix drops those too.
    }
}

void RealtimeHub::handleMessage(Client* client, const QString& text) {
    const auto frame = parseJsonInput(text.toStdString());
    std::string topic, event;
    nlohmann::json payload, ref, joinRef;
    // A five-element array is a version 2 frame, and an object is a version 1 frame. Anything else
    // is ignored.
    if (frame.is_array() && frame.size() == 5) {
        joinRef = frame[0];
        ref = frame[1];
        topic = frame[2].is_string() ? frame[2].get<std::string>() : "";
        event = frame[3].is_string() ? frame[3].get<std::string>() : "";
        payload = frame[4];
    } else if (frame.is_object()) {
        topic = frame.value("topic", "");
        event = frame.value("event", "");
        payload = frame.value("payload", nlohmann::json::object());
        ref = frame.value("ref", nlohmann::json());
        joinRef = frame.value("join_ref", nlohmann::json());
    } else {
        return;
    }
    // Heartbeats get a reply on the `phoenix` topic with a null `join_ref`.
    if (topic == "phoenix" && event == "heartbeat") {
        send(*client, nullptr, ref, "phoenix", "phx_reply",
             {{"status", "ok"}, {"response", nlohmann::json::object()}});
        return;
    }
    if (event == "phx_join") {
        // A non-string ref is turned into text, so 7 becomes "7". It is echoed as both `join_ref`
        // and `ref` in the join replies.
        join(*client, topic, ref.is_string() ? ref.get<std::string>() : valueText(ref), payload);
        return;
    }
    auto channel = std::find_if(client->channels.begin(), client->channels.end(),
                                [&](const Channel& c) { return c.topic == topic; });
    // A token for a topic the client has not joined is ignored. On success, `claimsFor` has
    // already replaced the channel's role, claims and sub, so later reads use the new token. On
    // failure the client gets a system error, then `phx_close` with the channel's join ref, and
    // the channel is dropped.
    if (event == "access_token" && channel != client->channels.end()) {
        std::string error;
        const QByteArray token = QByteArray::fromStdString(payload.value("access_token", ""));
        if (!claimsFor(token, *channel, error)) {
            const std::string closeRef = channel->joinRef;
            send(*client, nullptr, nullptr, topic, "system",
                 {{"extension", "system"}, {"status", "error"}, {"message", error}});
            send(*client, closeRef, closeRef, topic, "phx_close", nlohmann::json::object());
            client->channels.erase(channel);
        }
        return;
    }
    // Leave is always answered ok, even for a topic the client never joined.
    if (event == "phx_leave") {
        send(*client, joinRef, ref, topic, "phx_reply",
             {{"status", "ok"}, {"response", nlohmann::json::object()}});
        if (channel != client->channels.end())
            client->channels.erase(channel);
    }
}

// The topic must start with "realtime:". The token is the socket's key unless the payload's
// `access_token` is a string not starting with "sb_". Any failure sends a single error reply and
// adds no channel.
void RealtimeHub::join(Client& client, const std::string& topic, const std::string& ref,
                       const nlohmann::json& payload) {
    const auto errorReply = [&](const std::string& reason) {
        send(client, ref, ref, topic, "phx_reply",
             {{"status", "error"}, {"response", {{"reason", reason}}}});
    };
    if (topic.rfind("realtime:", 0) != 0) {
        errorReply("unmatched topic");
        return;
    }
    Channel channel;
    channel.topic = topic;
    channel.joinRef = ref;
    std::string error;
    // A key in place of a user token ("sb_…") stands for nothing more than the socket's own key.
    QByteArray token = client.apiKey;
    if (payload.contains("access_token") && payload["access_token"].is_string()) {
        const std::string given = payload["access_token"].get<std::string>();
        if (given.rfind("sb_", 0) != 0)
            token = QByteArray::fromStdString(given);
    }
    if (!claimsFor(token, channel, error)) {
        errorReply(error);
        return;
    }
    nlohmann::json echoed = nlohmann::json::array();
    const nlohmann::json changes =
        payload.contains("config")
            ? payload["config"].value("postgres_changes", nlohmann::json::array())
            : nlohmann::json::array();
    // Spec entries that are not objects are skipped. A missing `event` means "*", and a missing
    // `schema` means "public".
    for (const auto& spec : changes) {
        if (!spec.is_object())
            continue;
        Binding binding;
        binding.event = spec.value("event", "*");
        binding.table = spec.value("table", "");
        // A filter has the form column=op.value, with the dot searched only after "=". So
        // "user_id=eq.42" gives user_id, eq and "42", and "v=eq.1.5" keeps "1.5" as the value. A
        // filter lacking either separator fails the whole join.
        if (spec.contains("filter") && spec["filter"].is_string()) {
            const std::string filter = spec["filter"].get<std::string>();
            const size_t eq = filter.find('=');
            const size_t dot = filter.find('.', eq == std::string::npos ? 0 : eq);
            if (eq == std::string::npos || dot == std::string::npos) {
                errorReply("Unable to subscribe to changes with given parameters");
                return;
            }
            binding.filterColumn = filter.substr(0, eq);
            binding.filterOp = filter.substr(eq + 1, dot - eq - 1);
            binding.filterValue = filter.substr(dot + 1);
        }
        binding.schema = spec.value("schema", "public");
        // The hash of the spec's JSON text, masked to 31 bits so it stays non-negative. The same
        // spec gives the same id, and events name it in `ids`.
        binding.id = static_cast<qint64>(std::hash<std::string>{}(spec.dump()) & 0x7fffffff);
        nlohmann::json echo = spec;
        echo["id"] = binding.id;
        echoed.push_back(echo);
        channel.bindings.push_back(binding);
    }
    // The statement creates the slot only when no slot of that name exists. The flag keeps later
    // joins from asking again.
    if (!channel.bindings.empty() && !m_slotReady) {
        m_db.exec("select pg_create_logical_replication_slot($1, 'wal2json')"
                  " where not exists (select 1 from pg_replication_slots where slot_name = $1)",
                  {kSlot});
        m_slotReady = true;
    }
    // Rejoining a topic replaces the earlier channel for it rather than adding a second one.
    std::erase_if(client.channels, [&](const Channel& c) { return c.topic == topic; });
    send(client, ref, ref, topic, "phx_reply",
         {{"status", "ok"}, {"response", {{"postgres_changes", echoed}}}});
    // As the service, a binding whose filter names a column the role may not read is refused
    // after the join: the channel stays, without changes.
    if (const auto refused = refusedBinding(channel)) {
        // Sent after the ok reply, so the join itself succeeds. `substr(9)` drops "realtime:",
        // turning "realtime:room1" into "room1".
        send(client, ref, nullptr, topic, "system",
             {{"extension", "postgres_changes"},
              {"status", "error"},
              {"message", "Unable to subscribe to changes with given parameters. Please check "
                          "Realtime is enabled for the given connect parameters: [" +
                              *refused + "]"},
              {"channel", topic.substr(9)}});
        // The channel is kept with no bindings, so it receives no changes.
        channel.bindings.clear();
        client.channels.push_back(channel);
        return;
    }
    client.channels.push_back(channel);
    if (!channel.bindings.empty()) {
        send(client, ref, nullptr, topic, "system",
             {{"extension", "postgres_changes"},
              {"status", "ok"},
              {"message", "Subscribed to PostgreSQL"},
              {"channel", topic.substr(9)}});
    }
    // Started by the first successful join and not stopped here. `poll` returns early until a slot
    // exists.
    if (!m_poll.isActive())
        m_poll.start();
}

// Returns a description of the first filtered binding whose filter column the channel's role may
// not read. An unknown table makes `to_regclass` null, and `coalesce` turns the result into false,
// so the binding is refused.
std::optional<std::string> RealtimeHub::refusedBinding(const Channel& channel) {
    for (const Binding& binding : channel.bindings) {
        if (binding.filterColumn.empty())
            continue;
        const std::string table = binding.schema + "." + binding.table;
        const PgResult readable =
            m_db.exec("select coalesce(has_column_privilege($1, to_regclass($2), $3, 'SELECT'),"
                      " false)",
                      {channel.role, QByteArray::fromStdString(table),
                       QByteArray::fromStdString(binding.filterColumn)});
        if (!readable.ok || readable.value() != QByteArray("t")) {
            return "event: " + binding.event + ", schema: " + binding.schema +
                   ", table: " + binding.table + ", filters: [{\"" + binding.filterColumn +
                   "\", \"" + binding.filterOp + "\", \"" + binding.filterValue + "\"}]";
        }
    }
    return std::nullopt;
}

// Getting changes consumes them from the slot, so each change is handled by one poll only. Format
// version 2 gives one JSON object per row change, with `action` I, U or D and, with `include-pk`,
// a `pk` list. Rows that do not parse as objects are skipped.
void RealtimeHub::poll() {
    if (!m_slotReady)
        return;
    const PgResult changes = m_db.exec(
        "select data from pg_logical_slot_get_changes($1, null, null, 'format-version', '2',"
        " 'include-timestamp', 'true', 'include-pk', 'true', 'include-transaction', 'false')",
        {kSlot});
    if (!changes.ok)
        return;
    std::vector<nlohmann::json> parsed;
    parsed.reserve(static_cast<std::size_t>(changes.rows.size()));
    for (const auto& row : changes.rows) {
        auto change =
            nlohmann::json::parse(row.value(0).value_or("{}").toStdString(), nullptr, false);
        if (change.is_object())
            parsed.push_back(std::move(change));
    }
    // A burst of changes (a device pushing its history) is checked per subscriber in one query,
    // not one per change; table facts are looked up once per poll.
    m_tableFacts.clear();
    m_visible.clear();
    prefetchVisibleRows(parsed);
    for (const auto& change : parsed)
        deliver(change);
    // `m_visible` is keyed by Channel addresses, which move or vanish as channels are joined and
    // left. It is therefore kept only for the length of one poll.
    m_visible.clear();
}

// Collects, per table, the key values of public inserts and updates whose primary key is a single
// column. Then it runs one query per watching channel under that channel's role. For example,
// inserts with ids 1, 2 and 3 give one query with $1 = ["1","2","3"]. Keys the role cannot read
// come back as no row.
void RealtimeHub::prefetchVisibleRows(const std::vector<nlohmann::json>& changes) {
    std::map<std::string, nlohmann::json> keysByTable; // single-column keys only
    for (const auto& change : changes) {
        const std::string action = change.value("action", "");
        const auto pk = change.value("pk", nlohmann::json::array());
        if ((action != "I" && action != "U") || change.value("schema", "") != "public" ||
            pk.size() != 1) {
            continue;
        }
        const std::string pkName = pk[0].value("name", "");
        for (const auto& column : change.value("columns", nlohmann::json::array())) {
            if (column.value("name", "") == pkName) {
                auto& keys = keysByTable[change.value("table", "")];
                keys["column"] = pkName;
                // Values are kept as text because the query compares the key column cast to text.
                keys["values"].push_back(valueText(column["value"]));
            }
        }
    }
    for (const auto& [table, keys] : keysByTable) {
        for (Client* client : std::as_const(m_clients)) {
            for (const Channel& channel : client->channels) {
                const bool watches =
                    std::any_of(channel.bindings.begin(), channel.bindings.end(),
                                [&table](const Binding& b) { return b.table == table; });
                if (!watches)
                    continue;
                const QByteArray sql =
                    "select t." + quotedIdent(keys["column"].get<std::string>()) +
                    "::text, to_jsonb(t)::text from public." + quotedIdent(table) + " t where t." +
                    quotedIdent(keys["column"].get<std::string>()) +
                    "::text in (select jsonb_array_elements_text($1::jsonb))";
                const PgResult r =
                    queryAs(channel, sql, {QByteArray::fromStdString(keys["values"].dump())});
                if (!r.ok)
                    continue;
                // Maps the key text to the row JSON for each channel and table. A key absent from
                // the map later counts as not visible.
                auto& seen = m_visible[{&channel, table}];
                for (const auto& row : r.rows) {
                    seen[row.value(0).value_or("").toStdString()] =
                        nlohmann::json::parse(row.value(1).value_or("{}").toStdString());
                }
            }
        }
    }
}

// `set local` and `set_config` with true as the third argument only last until the commit, so no
// role or claim outlives this query. The role name comes from `claimsFor`, which admits only three
// names. Only the result of the given statement is returned.
PgResult RealtimeHub::queryAs(const Channel& channel, const QByteArray& sql,
                              const QList<std::optional<QByteArray>>& params) {
    m_db.exec("begin");
    m_db.exec("set local role " + channel.role);
    m_db.exec("select set_config('request.jwt.claims', $1, true), "
              "set_config('request.jwt.claim.sub', $2, true),"
              " set_config('timezone', 'UTC', true)",
              {channel.claims, channel.sub});
    PgResult result = m_db.exec(sql, params);
    m_db.exec("commit");
    return result;
}

// When a prefetch entry exists for this channel and table and the key has one column, only the
// cache is used. A miss there means not visible and is not queried again. Otherwise each key
// column is compared as text with a numbered parameter. For example, {"a":1,"b":"x"} gives
// `t."a"::text = $1 and t."b"::text = $2` with "1" and "x".
std::optional<nlohmann::json> RealtimeHub::visibleRow(const Channel& channel,
                                                      const std::string& table,
                                                      const nlohmann::json& key) {
    if (const auto cached = m_visible.find({&channel, table});
        cached != m_visible.end() && key.size() == 1) {
        const auto row = cached->second.find(valueText(key.begin().value()));
        if (row == cached->second.end())
            return std::nullopt;
        return row->second;
    }
    QByteArray sql = "select to_jsonb(t)::text from public." + quotedIdent(table) + " t where true";
    QList<std::optional<QByteArray>> params;
    for (const auto& [name, value] : key.items()) {
        params.append(QByteArray::fromStdString(valueText(value)));
        sql += " and t." + quotedIdent(name) + "::text = $" + QByteArray::number(params.size());
    }
    const PgResult r = queryAs(channel, sql, params);
    if (!r.ok || r.rows.isEmpty())
        return std::nullopt;
    return nlohmann::json::parse(r.value()->toStdString());
}

// Facts are cached per table for one poll. `published` is true only when the table is in the
// realtime publication. `columns` lists name and type pairs in column order, and stays empty when
// the table does not resolve.
RealtimeHub::TableFacts& RealtimeHub::factsFor(const std::string& table) {
    if (const auto known = m_tableFacts.find(table); known != m_tableFacts.end())
        return known->second;
    TableFacts facts;
    const PgResult published =
        m_db.exec("select 1 from pg_publication_tables where pubname = 'supabase_realtime'"
                  " and schemaname = 'public' and tablename = $1",
                  {QByteArray::fromStdString(table)});
    facts.published = published.ok && !published.rows.isEmpty();
    const PgResult types = m_db.exec(
        "select a.attname, t.typname from pg_attribute a join pg_type t on t.oid = a.atttypid"
        " where a.attrelid = to_regclass($1) and a.attnum > 0 and not a.attisdropped order by "
        "a.attnum",
        {QByteArray::fromStdString("public." + std::string(quotedIdent(table).constData()))});
    for (const auto& r : types.rows)
        facts.columns.push_back(
            {{"name", r.value(0)->toStdString()}, {"type", r.value(1)->toStdString()}});
    return m_tableFacts.emplace(table, std::move(facts)).first->second;
}

// Only public inserts, updates and deletes on published tables go out. The key is built from the
// primary-key columns of the new row, or from the identity columns on a delete.
void RealtimeHub::deliver(const nlohmann::json& change) {
    const std::string action = change.value("action", "");
    const std::string schema = change.value("schema", "");
    const std::string table = change.value("table", "");
    if (schema != "public" || (action != "I" && action != "U" && action != "D"))
        return;
    TableFacts& facts = factsFor(table);
    if (!facts.published)
        return;
    const std::string type = action == "I" ? "INSERT" : action == "U" ? "UPDATE" : "DELETE";
    // The key: primary-key columns of the new row, or the identity of the old one.
    nlohmann::json key = nlohmann::json::object();
    std::vector<std::string> pkNames;
    for (const auto& pk : change.value("pk", nlohmann::json::array()))
        pkNames.push_back(pk.value("name", ""));
    const auto& source = action == "D" ? change.value("identity", nlohmann::json::array())
                                       : change.value("columns", nlohmann::json::array());
    for (const auto& column : source) {
        const std::string name = column.value("name", "");
        if (std::find(pkNames.begin(), pkNames.end(), name) != pkNames.end())
            key[name] = column["value"];
    }
    const nlohmann::json& columns = facts.columns;
    const std::string committed = commitTimestamp(change.value("timestamp", ""));

    // Each channel gets at most one message per change, listing the ids of all its matching
    // bindings. The row is fetched at most once per channel, and only when a binding matches.
    // Inserts and updates the role cannot read are skipped. Deletes are sent without a visibility
    // check.
    for (Client* client : std::as_const(m_clients)) {
        for (const Channel& channel : client->channels) {
            std::optional<nlohmann::json> row;
            bool rowLooked = false;
            nlohmann::json ids = nlohmann::json::array();
            for (const Binding& binding : channel.bindings) {
                if (binding.table != table || (binding.event != "*" && binding.event != type))
                    continue;
                if (action != "D" && !rowLooked) {
                    row = visibleRow(channel, table, key);
                    rowLooked = true;
                }
                if (action != "D" && !row)
                    continue;
                if (!binding.filterColumn.empty()) {
                    // On a delete the filter sees only the key columns. A filter on any other
                    // column finds no value and skips that binding.
                    const nlohmann::json& values = action == "D" ? key : *row;
                    if (!values.contains(binding.filterColumn) ||
                        !filterMatches(binding.filterOp, valueText(values[binding.filterColumn]),
                                       binding.filterValue)) {
                        continue;
                    }
                }
                ids.push_back(binding.id);
            }
            if (ids.empty())
                continue;
            // `record` is empty for a delete and `old_record` is empty for an insert. For an
            // update, `old_record` holds only the key.
            nlohmann::json data = {{"schema", schema},
                                   {"table", table},
                                   {"type", type},
                                   {"commit_timestamp", committed},
                                   {"columns", columns},
                                   {"record", action == "D" ? nlohmann::json::object() : *row},
                                   {"old_record", action == "I" ? nlohmann::json::object() : key},
                                   {"errors", nullptr}};
            send(*client, nullptr, nullptr, channel.topic, "postgres_changes",
                 {{"ids", ids}, {"data", data}});
        }
    }
}

} // namespace localbase
