#pragma once

#include "nativehost/ActiveWindowPaster.h"

#include <optional>
#include <vector>

namespace quillet::testing {

// A desktop with one active window of given classes; records the keystrokes it was asked for.
class FakeActiveWindowPaster final : public ActiveWindowPaster {
public:
    QString unavailableReason() const override { return reason; }
    quint64 activeWindow() const override { return active; }
    QStringList windowClasses(quint64 window) const override {
        return window == active ? classes : QStringList();
    }
    QCoro::Task<Outcome> pasteInto(quint64 window, PasteKeys keys) override {
        if (outcome == Outcome::Pasted)
            sent.push_back({window, keys});
        co_return outcome;
    }

    struct Sent {
        quint64 window;
        PasteKeys keys;
    };
    QString reason;
    quint64 active = 0;
    QStringList classes;
    Outcome outcome = Outcome::Pasted;
    std::vector<Sent> sent;
};

} // namespace quillet::testing
