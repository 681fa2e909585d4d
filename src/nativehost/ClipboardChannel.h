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

// The host's clipboard channel.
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

protected:
    void notifyChanged() const {
        if (m_changeListener)
            m_changeListener();
    }

private:
    std::function<void()> m_changeListener;
};

} // namespace quillet
