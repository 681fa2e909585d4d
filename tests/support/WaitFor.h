#pragma once

#include "core/QuilletError.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace quillet::testing {

// Runs a task to completion in a nested event loop and returns its result, rethrowing its error.
template <typename T> T waitFor(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    const auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result = true;
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto runner = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The message of the QuilletError a task fails with; empty when it succeeds.
template <typename T> QString errorOf(QCoro::Task<T> task) {
    try {
        testing::waitFor(std::move(task));
    } catch (const QuilletError& e) {
        return e.message();
    }
    return {};
}

} // namespace quillet::testing
