#include "nativehost/X11ClipboardChannel.h"

#include "core/QuilletError.h"
#include "nativehost/ClipboardMime.h"
#include "nativehost/X11Display.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

namespace quillet {

namespace {

// Qt selects XFixes selection-owner events for the clipboard whenever the server has the
// extension (every X server since 2004 has the version it needs).
bool serverReportsOwnerChanges() {
    try {
        return X11Display::current().hasExtension("XFIXES");
    } catch (const QuilletError&) {
        return false; // not on X11: no report to rely on
    }
}

QClipboard* systemClipboard() {
    if (!qGuiApp) {
        throw QuilletError(QuilletError::Kind::Unimplemented,
                           QStringLiteral("The clipboard needs a graphical session"));
    }
    return QGuiApplication::clipboard();
}

} // namespace

X11ClipboardChannel::X11ClipboardChannel(QObject* parent)
    : QObject(parent)
    , m_reportsEveryChange(serverReportsOwnerChanges()) {
    connect(systemClipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) {
            ++m_changeCount;
            notifyChanged(); // XFixes told Qt of the new owner: capture now, not at the next tick
        }
    });
}

QCoro::Task<std::optional<qint64>> X11ClipboardChannel::getChangeCount() {
    co_return m_changeCount;
}

QCoro::Task<std::optional<ClipboardContent>> X11ClipboardChannel::readClipboard() {
    const QMimeData* mime = systemClipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        co_return std::nullopt;
    co_return ClipboardMime::contentOf(*mime);
}

QCoro::Task<std::optional<QString>> X11ClipboardChannel::frontmostAppName() {
    const X11Display display = X11Display::current();
    const quint32 window = display.activeWindow();
    // WM_CLASS holds the instance name and the class name, each NUL-terminated; the class names
    // the application ("Firefox", "XTerm").
    const auto wmClass = display.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!wmClass)
        co_return std::nullopt;
    const QList<QByteArray> parts = wmClass->split('\0');
    const QByteArray name = parts.size() >= 2 && !parts[1].isEmpty() ? parts[1] : parts.value(0);
    if (name.isEmpty())
        co_return std::nullopt;
    co_return QString::fromUtf8(name);
}

QCoro::Task<> X11ClipboardChannel::writeClipboard(ClipboardWriteRequest request) {
    auto mime = std::make_unique<QMimeData>();
    if (request.imagePath) {
        QFile file(*request.imagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw QuilletError(QuilletError::Kind::Storage,
                               QStringLiteral("The image file %1 cannot be read: %2")
                                   .arg(*request.imagePath, file.errorString()));
        }
        mime->setData(ClipboardMime::kPng, file.readAll());
    } else if (request.text) {
        mime->setText(*request.text);
        if (request.html)
            mime->setHtml(*request.html);
    } else {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("There is nothing to put on the clipboard"));
    }
    // Qt announces the new owner at once, so the change count has moved when this returns.
    systemClipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
    co_return;
}

} // namespace quillet
