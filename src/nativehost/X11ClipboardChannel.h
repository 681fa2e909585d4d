#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QObject>

namespace quillet {

// The clipboard and the primary selection of an X11 desktop through Qt (which follows owner
// changes with XFixes). Content that a password manager marks as secret is not offered.
class X11ClipboardChannel final : public QObject, public ClipboardChannel {
    Q_OBJECT
public:
    // Where a copy's source app is read from; either way this program's own windows never name
    // it (a copy made while the strip is open comes from elsewhere).
    enum class SourceApp {
        // The active window, on an X11 desktop.
        ActiveWindow,
        // The X11 program that owns the copy, through XWayland, where the active X11 window says
        // nothing of a copy made in a Wayland program; none when no X11 program owns it.
        SelectionOwner,
    };

    explicit X11ClipboardChannel(SourceApp sourceApp = SourceApp::ActiveWindow,
                                 QObject* parent = nullptr);

    QCoro::Task<std::optional<qint64>> getChangeCount() override;
    QCoro::Task<std::optional<ClipboardContent>> readClipboard() override;
    QCoro::Task<std::optional<QString>> frontmostAppName() override;
    QCoro::Task<> writeClipboard(ClipboardWriteRequest request) override;
    // True where the X server has XFixes: Qt then hears of every new clipboard owner. Without it
    // Qt hears only of changes it makes itself, and the monitor polls.
    bool reportsEveryChange() const override { return m_reportsEveryChange; }

    bool offersSelection() const override;
    QCoro::Task<std::optional<ClipboardContent>> readSelection() override;
    QCoro::Task<std::optional<QString>> selectionAppName() override;
    // A mouse button or Shift held, as the X server reports the pointer's state.
    QCoro::Task<bool> isSelecting() override;
    QCoro::Task<> writeSelection(ClipboardWriteRequest request) override;

private:
    std::optional<QString> sourceApp(const char* selection) const;

    SourceApp m_sourceApp;
    qint64 m_changeCount = 0;
    bool m_reportsEveryChange = false;
};

} // namespace quillet
