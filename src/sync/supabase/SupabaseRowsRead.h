#pragma once

#include "core/QuilletError.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>

namespace quillet {

// One full read of a realtime stream's rows: every row the loader answered made a record, or
// what went wrong (a row that cannot be read fails the whole read). The streams read again
// after a failure, waiting longer after each one in a row.
template <typename Record> struct SupabaseRowsRead {
    using Loader = std::function<QCoro::Task<nlohmann::json>()>;
    using Parse = Record (*)(const nlohmann::json& row);

    QList<Record> records;
    QString error; // empty when the read succeeded
    QString code;

    // `loader` is called before the read first waits, and not used after.
    static QCoro::Task<SupabaseRowsRead> from(const Loader& loader, Parse parse) {
        SupabaseRowsRead result;
        try {
            auto read = loader();
            const nlohmann::json rows = co_await read;
            result.records.reserve(static_cast<qsizetype>(rows.size()));
            for (const auto& row : rows)
                result.records.append(parse(row));
        } catch (const QuilletError& e) {
            result.error = e.message();
            result.code = e.code();
        } catch (const std::exception& e) {
            result.error = QString::fromUtf8(e.what());
        }
        co_return result;
    }

    // The wait before the read that follows `failures` failed reads in a row (counted from 0).
    static int retryDelayMs(int failures) {
        constexpr std::array<int, 4> kRetryMs{1'000, 2'000, 5'000, 10'000};
        return kRetryMs[static_cast<std::size_t>(
            std::min<int>(failures, static_cast<int>(kRetryMs.size()) - 1))];
    }
};

} // namespace quillet
