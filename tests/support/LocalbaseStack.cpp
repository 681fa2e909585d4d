/*
 * Provides a local backend for sync tests in one of two ways. It adopts one described by
 * environment variables, or it runs a shell script that starts one in a temporary folder. A stack
 * it started is owned: only then can the server be stopped, restarted or sent SQL, and the
 * destructor tears it down. HTTP requests run synchronously by spinning a local event loop until
 * the reply finishes.
 */
#include "LocalbaseStack.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

namespace quillet::testing {

namespace {

QString script() {
    return QStringLiteral(QUILLET_SOURCE_DIR "/tools/localbase/localbase.sh");
}

} // namespace

LocalbaseStack::LocalbaseStack(int accessTokenLifetime)
    : LocalbaseStack(Options{.accessTokenLifetime = accessTokenLifetime}) {
}

LocalbaseStack::LocalbaseStack(const Options& options) {
    // A stack from the environment is reused only for default options. Custom setup SQL or an
    // upload limit always starts a stack of its own.
    const bool defaults = options.setupSqlFile.isEmpty() && options.uploadLimit == 0;
    if (defaults && qEnvironmentVariableIsSet("QUILLET_LOCALBASE_URL")) {
        m_url = qEnvironmentVariable("QUILLET_LOCALBASE_URL");
        m_anonKey = qgetenv("QUILLET_LOCALBASE_ANON_KEY");
        m_serviceKey = qgetenv("QUILLET_LOCALBASE_SERVICE_KEY");
        m_publishableKey = qgetenv("QUILLET_LOCALBASE_PUBLISHABLE_KEY");
        // An adopted stack leaves m_owned false and has no secret key, so the destructor and the
        // server controls leave it alone.
        return;
    }
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!options.setupSqlFile.isEmpty())
        environment.insert(QStringLiteral("QUILLET_SETUP_SQL_FILE"), options.setupSqlFile);
    if (options.uploadLimit > 0) {
        environment.insert(QStringLiteral("QUILLET_LOCALBASE_UPLOAD_LIMIT"),
                           QString::number(options.uploadLimit));
    }
    start.setProcessEnvironment(environment);
    start.start(script(), {QStringLiteral("start"), m_dir.path(),
                           QString::number(options.accessTokenLifetime)});
    // Starting may take up to two minutes. On a timeout or a nonzero exit, the URL stays empty, so
    // isRunning is false and error holds the script's standard error.
    if (!start.waitForFinished(120'000) || start.exitCode() != 0) {
        m_error = QString::fromUtf8(start.readAllStandardError());
        return;
    }
    m_owned = true;
    // Only the last line of output is parsed as the JSON description, so the script may print
    // other lines before it.
    const QList<QByteArray> lines = start.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject info = QJsonDocument::fromJson(lines.last()).object();
    m_url = info.value(QStringLiteral("url")).toString();
    m_anonKey = info.value(QStringLiteral("anon_key")).toString().toUtf8();
    m_serviceKey = info.value(QStringLiteral("service_key")).toString().toUtf8();
    m_publishableKey = info.value(QStringLiteral("publishable_key")).toString().toUtf8();
    m_secretKey = info.value(QStringLiteral("secret_key")).toString().toUtf8();
    // Output that is not a JSON object with a url also ends here, as an empty address.
    if (m_url.isEmpty())
        m_error = QStringLiteral("the stack printed no address");
}

LocalbaseStack::~LocalbaseStack() {
    // Only a started stack is torn down; an adopted one keeps running.
    if (m_owned)
        QProcess::execute(script(), {QStringLiteral("stop"), m_dir.path()});
}

bool LocalbaseStack::stopServer() {
    return m_owned &&
           QProcess::execute(script(), {QStringLiteral("stop-server"), m_dir.path()}) == 0;
}

bool LocalbaseStack::startServer() {
    if (!m_owned)
        return false;
    QProcess start;
    start.start(script(), {QStringLiteral("start-server"), m_dir.path()});
    return start.waitForFinished(60'000) && start.exitCode() == 0;
}

bool LocalbaseStack::runSql(const QString& sql) {
    if (!m_owned)
        return false;
    QProcess psql;
    psql.start(QStringLiteral(QUILLET_SOURCE_DIR "/tools/localbase/localbase-db.sh"),
               {QStringLiteral("psql"), m_dir.path(), QStringLiteral("-c"), sql});
    // The SQL goes to psql as a single argument after -c, through the database script. Success
    // means exit code 0 within a minute.
    return psql.waitForFinished(60'000) && psql.exitCode() == 0;
}

LocalbaseStack::Reply LocalbaseStack::post(const QString& path, const QJsonObject& body,
                                           const QByteArray& key) const {
    return postRaw(path, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json",
                   key);
}

LocalbaseStack::Reply LocalbaseStack::postRaw(const QString& path, const QByteArray& body,
                                              const QByteArray& contentType, const QByteArray& key,
                                              int timeoutMs) const {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_url + path));
    request.setRawHeader("apikey", key);
    request.setRawHeader("Authorization", "Bearer " + key);
    request.setRawHeader("Content-Type", contentType);
    // A request that stalls past the timeout is aborted. It then finishes with no status
    // attribute, which toInt reads as 0.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks until the reply finishes, processing other queued events meanwhile.
    loop.exec();
    // deleteLater only queues the deletion, so the reply can still be read below.
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

std::optional<QString> LocalbaseStack::createUser(const QString& email,
                                                  const QString& password) const {
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("email_confirm"), true}};
    const Reply reply = post(QStringLiteral("/auth/v1/admin/users"), body, m_serviceKey);
    // Any status but 200 yields no id.
    if (reply.status != 200)
        return std::nullopt;
    return reply.body.value(QStringLiteral("id")).toString();
}

bool LocalbaseStack::setPaused(bool paused) const {
    return post(QStringLiteral("/localbase/v1/control"), {{QStringLiteral("paused"), paused}},
                m_serviceKey)
               .status == 200;
}

bool LocalbaseStack::setRealtimeVersions(const QStringList& versions) const {
    return post(QStringLiteral("/localbase/v1/control"),
                {{QStringLiteral("realtime_versions"), QJsonArray::fromStringList(versions)}},
                m_serviceKey)
               .status == 200;
}

} // namespace quillet::testing
