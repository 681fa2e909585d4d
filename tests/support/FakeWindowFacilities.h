/*
 * Fakes of the window, screen, hotkey and menu-bar facilities for tests. The window keeps its last
 * options, frame and visibility. It appends a name to calls for each frame, show, focus and hide,
 * so tests can check their order. blur lets a test emit the blurred signal. The hotkey registrar
 * keeps registered shortcuts by identifier, and the menu-bar channel only keeps the handler it was
 * given.
 */
#pragma once

#include "core/QuilletError.h"
#include "nativehost/GlobalHotkeyRegistrar.h"
#include "nativehost/MenuBarChannel.h"
#include "nativehost/ScreenGeometry.h"
#include "nativehost/WindowManager.h"

#include <QStringList>

#include <map>

namespace quillet::testing {

// A window that records what was done to it.
class FakeWindowManager final : public WindowManager {
public:
    QCoro::Task<> prepare(WindowOptions o) override {
        if (missing)
            throw QuilletError(QuilletError::Kind::Unimplemented, QStringLiteral("no window"));
        options = o;
        prepared = true;
        co_return;
    }
    QCoro::Task<> setFrame(QRect f) override {
        frame = f;
        calls << QStringLiteral("frame");
        co_return;
    }
    QCoro::Task<> show() override {
        shown = true;
        calls << QStringLiteral("show");
        co_return;
    }
    QCoro::Task<> focus() override {
        calls << QStringLiteral("focus");
        co_return;
    }
    QCoro::Task<> hide() override {
        shown = false;
        calls << QStringLiteral("hide");
        co_return;
    }
    void blur() { Q_EMIT blurred(); }

    bool missing = false;
    bool prepared = false;
    bool shown = false;
    WindowOptions options;
    QRect frame;
    QStringList calls;
};

class FakeScreenGeometry final : public ScreenGeometry {
public:
    QCoro::Task<DisplayInfo> primaryDisplay() override { co_return display; }
    DisplayInfo display{QSize(1440, 900), QPoint(0, 25), QSize(1440, 800)};
};

class FakeHotkeyRegistrar final : public GlobalHotkeyRegistrar {
public:
    QCoro::Task<> registerHotKey(HotKeyRecord record, std::function<void()> onKeyDown) override {
        ++registerCalls;
        // registerCalls counts refused attempts too.
        if (failRegister)
            throw QuilletError(QuilletError::Kind::Service, QStringLiteral("taken"));
        // emplace leaves an existing entry under the same identifier untouched, so registering
        // again keeps the first record and callback.
        active.emplace(record.identifier, std::make_pair(record, std::move(onKeyDown)));
        co_return;
    }
    QCoro::Task<> unregisterHotKey(HotKeyRecord record) override {
        ++unregisterCalls;
        active.erase(record.identifier);
        co_return;
    }
    // Presses every registered shortcut.
    void press() {
        // Callbacks run over a copy, so one that registers or unregisters a shortcut does not
        // disturb this loop.
        const auto copy = active;
        for (const auto& [id, entry] : copy)
            entry.second();
    }
    QString statusText(const HotKeyRecord& record) const override {
        // With no status function set, every record reads as an empty string.
        return status ? status(record) : QString();
    }
    void tellStatusChanged() { notifyStatusChanged(); }

    std::function<QString(const HotKeyRecord&)> status;
    bool failRegister = false;
    int registerCalls = 0;
    int unregisterCalls = 0;
    std::map<QString, std::pair<HotKeyRecord, std::function<void()>>> active;
};

class FakeMenuBarChannel final : public MenuBarChannel {
public:
    void setCallHandler(CallHandler h) override { handler = std::move(h); }
    CallHandler handler;
};

} // namespace quillet::testing
