#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace localbase {

// One statement's outcome: rows of text values, or the error Postgres gave.
struct PgResult {
    bool ok = false;
    QByteArray sqlState;
    QByteArray message;
    QList<QList<std::optional<QByteArray>>> rows;

    std::optional<QByteArray> value(int row = 0, int column = 0) const;
};

// A libpq connection. Every value goes in as a bound parameter; SQL text comes only from this
// program.
class PgConnection final {
public:
    explicit PgConnection(const QByteArray& conninfo);
    ~PgConnection();

    bool isOpen() const;
    QByteArray errorMessage() const;
    PgResult exec(const QByteArray& sql, const QList<std::optional<QByteArray>>& params = {});

private:
    pg_conn* m_conn;
};

} // namespace localbase
