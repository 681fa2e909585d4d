#pragma once

#include "core/QuilletError.h"
#include "nativehost/ClipboardChannel.h"

#include <vector>

namespace quillet::testing {

// A clipboard that tests fill by hand; copy() moves the change count like a real copy.
class FakeClipboardChannel final : public ClipboardChannel {
public:
    void copy(ClipboardContent next) {
        content = std::move(next);
        ++changeCount;
        if (reportsChanges)
            notifyChanged();
    }
    // Whether copies are reported to the listener like a host following owner changes.
    bool reportsChanges = false;
    // Whether the host claims to report every change (then nothing polls it).
    bool everyChange = false;
    bool reportsEveryChange() const override { return everyChange; }
    void copyText(const QString& text, const QString& type = QStringLiteral("text")) {
        ClipboardContent c;
        c.type = type;
        c.text = text;
        copy(std::move(c));
    }

    QCoro::Task<std::optional<qint64>> getChangeCount() override {
        if (failChangeCount)
            throw QuilletError(QuilletError::Kind::Service, QStringLiteral("no answer"));
        co_return changeCount;
    }
    QCoro::Task<std::optional<ClipboardContent>> readClipboard() override {
        ++reads;
        if (failRead)
            throw QuilletError(QuilletError::Kind::Service, QStringLiteral("read failed"));
        co_return content;
    }
    QCoro::Task<std::optional<QString>> frontmostAppName() override { co_return appName; }
    QCoro::Task<> writeClipboard(ClipboardWriteRequest request) override {
        writes.push_back(request);
        ClipboardContent c;
        c.type = request.type;
        c.text = request.text;
        copy(std::move(c));
        co_return;
    }

    qint64 changeCount = 0;
    std::optional<ClipboardContent> content;
    std::optional<QString> appName = QStringLiteral("Editor");
    bool failChangeCount = false;
    bool failRead = false;
    int reads = 0;
    std::vector<ClipboardWriteRequest> writes;
};

} // namespace quillet::testing
