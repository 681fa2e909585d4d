#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillet {

// What the clipboard holds, as the host offers it for capture.
struct ClipboardContent {
    // "text", "link", "image" or "files"; anything else means nothing to capture.
    QString type;
    // The content of a text or link.
    std::optional<QString> text;
    // A text's formatted form (text/html), when the copy offered one.
    std::optional<QString> html;
    // Copied files, in ClipboardFileList's stored form; the text holds their paths.
    std::optional<QString> files;
    // An image's PNG bytes, stored unchanged as the entry's file.
    std::optional<QByteArray> data;
    std::optional<qint64> width;
    std::optional<qint64> height;
};

// What to put back on the clipboard.
struct ClipboardWriteRequest {
    QString type;
    // The entry's url when it has one, else its text.
    std::optional<QString> text;
    // Offered beside the text (as text/html) when set.
    std::optional<QString> html;
    // Files (ClipboardFileList's stored form), offered as a file manager offers them, with the
    // text (their paths) beside them.
    std::optional<QString> files;
    // Absolute path of the entry's image file.
    std::optional<QString> imagePath;
};

// The most a copy may weigh, by kind; a larger one is not captured.
struct ClipboardLimits {
    // A text's plain form (its formatted form has a limit of its own).
    qint64 textBytes = 100LL * 1024 * 1024;
    qint64 imageBytes = 64LL * 1024 * 1024;
};

// The host's clipboard channel and, where the desktop has one, its primary selection (the text
// last selected, which a middle click pastes).
class ClipboardChannel {
public:
    virtual ~ClipboardChannel() = default;
    // A counter that moves whenever the system clipboard changes; null when the host cannot tell.
    virtual QCoro::Task<std::optional<qint64>> getChangeCount() = 0;
    // Null when there is nothing the host offers for capture.
    virtual QCoro::Task<std::optional<ClipboardContent>> readClipboard() = 0;
    // The name of the application whose window is active; null when unknown.
    virtual QCoro::Task<std::optional<QString>> frontmostAppName() = 0;
    // On return the clipboard holds the entry and the change count reflects the write.
    virtual QCoro::Task<> writeClipboard(ClipboardWriteRequest request) = 0;
    // Whether the host tells every change to the listener, so that nobody need poll.
    virtual bool reportsEveryChange() const { return false; }
    // Told as soon as the host learns that the clipboard changed (a host that cannot tell never
    // calls it; polling the change count still finds every change).
    void setChangeListener(std::function<void()> listener) {
        m_changeListener = std::move(listener);
    }

    // Whether the host tells changes of the primary selection and reads it.
    virtual bool offersSelection() const { return false; }
    // The primary selection, as readClipboard reads the clipboard.
    virtual QCoro::Task<std::optional<ClipboardContent>> readSelection() { co_return std::nullopt; }
    // The application that made the selection; null when unknown.
    virtual QCoro::Task<std::optional<QString>> selectionAppName() { return frontmostAppName(); }
    // Whether the user may still be selecting: a mouse button or Shift is held. False where
    // the host cannot tell.
    virtual QCoro::Task<bool> isSelecting() { co_return false; }
    // Makes the entry the primary selection; nothing where the host has none.
    virtual QCoro::Task<> writeSelection(ClipboardWriteRequest /*request*/) { co_return; }
    // Told of every change of the primary selection, including this program's own.
    void setSelectionListener(std::function<void()> listener) {
        m_selectionListener = std::move(listener);
    }

    void setLimits(ClipboardLimits limits) { m_limits = limits; }
    const ClipboardLimits& limits() const { return m_limits; }

protected:
    void notifyChanged() const {
        if (m_changeListener)
            m_changeListener();
    }
    void notifySelectionChanged() const {
        if (m_selectionListener)
            m_selectionListener();
    }

private:
    std::function<void()> m_changeListener;
    std::function<void()> m_selectionListener;
    ClipboardLimits m_limits;
};

} // namespace quillet
