/*
 * Serves the clipboard and the primary selection of an X11 session through Qt's QClipboard, and
 * names the application a copy came from from X11 window properties. The constructor subscribes to
 * QClipboard::changed: a clipboard change bumps the counter that getChangeCount reports and
 * notifies at once, and a selection change notifies on its own. Reads turn Qt's mime data into
 * content with ClipboardMime within limits(), and writes build a QMimeData from a request and hand
 * it to Qt. The source app comes from the active window or from the selection owner's client, as
 * chosen at construction, with this program's own client left out by comparing resource bases.
 */
#include "nativehost/X11ClipboardChannel.h"

#include "core/QuilletError.h"
#include "nativehost/ClipboardMime.h"
#include "nativehost/X11Display.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillet {

namespace {

// Qt selects XFixes selection-owner events for the clipboard whenever the server has the
// extension (every X server since 2004 has the version it needs).
bool serverReportsOwnerChanges() {
    // X11Display::current throws when Qt is not on the X11 platform.
    try {
        return X11Display::current().hasExtension("XFIXES");
    } catch (const QuilletError&) {
        return false; // not on X11: no report to rely on
    }
}

// Every clipboard access goes through here, so without a QGuiApplication each one, the constructor
// included, throws an Unimplemented error.
QClipboard* systemClipboard() {
    if (!qGuiApp) {
        throw QuilletError(QuilletError::Kind::Unimplemented,
                           QStringLiteral("The clipboard needs a graphical session"));
    }
    return QGuiApplication::clipboard();
}

// The application a window names in WM_CLASS (instance and class, each NUL-terminated): the
// class ("Firefox", "XTerm"), else the instance.
std::optional<QString> classOf(const X11Display& display, quint32 window) {
    const auto wmClass = display.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!wmClass)
        return std::nullopt;
    const QList<QByteArray> parts = wmClass->split('\0');
    // For "xterm\0XTerm\0" the parts are "xterm", "XTerm" and an empty one, so "XTerm" is chosen;
    // a value without a NUL has one part, and value(0) takes it.
    const QByteArray name = parts.size() >= 2 && !parts[1].isEmpty() ? parts[1] : parts.value(0);
    if (name.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(name);
}

// Every window a client makes carries the client's resource base in its id.
struct ClientOf {
    // The server's resource_id_mask marks the bits a client varies within its ids; clearing them
    // leaves the client's base. With mask 0x001fffff, window 0x04a00012 belongs to 0x04a00000.
    quint32 mask;
    quint32 operator()(quint32 window) const { return window & ~mask; }
};

std::optional<QString> ownerApp(const X11Display& display, const ClientOf& clientOf,
                                quint32 ownClient, const char* selection) {
    xcb_connection_t* c = display.connection();
    // xcb replies are malloc'd, so the pointer frees with std::free.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, display.atom(selection)),
                                      nullptr),
        &std::free);
    const quint32 owner = reply ? reply->owner : 0;
    // No owner, or one of this program's windows, names no source app.
    if (owner == 0 || clientOf(owner) == ownClient)
        return std::nullopt;
    if (auto name = classOf(display, owner))
        return name;
    // A program's clipboard window is hidden and unnamed; its top-level windows name it. The
    // window that mirrors a Wayland program's copy (the compositor's own) has none.
    const auto list =
        display.property(display.rootWindow(), display.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    // _NET_CLIENT_LIST is a list of 32-bit window ids; memcpy reads each without relying on
    // alignment.
    const auto count = list ? static_cast<size_t>(list->size()) / sizeof(quint32) : 0;
    for (size_t i = 0; i < count; ++i) {
        quint32 window = 0;
        std::memcpy(&window, list->constData() + i * sizeof window, sizeof window);
        // Windows of other clients are skipped; the first one of the owner's client that has a
        // class supplies the name.
        if (clientOf(window) != clientOf(owner))
            continue;
        if (auto name = classOf(display, window))
            return name;
    }
    return std::nullopt;
}

std::unique_ptr<QMimeData> mimeFor(const ClipboardWriteRequest& request) {
    auto mime = std::make_unique<QMimeData>();
    // Branches are taken in a fixed order: an image path wins over files, and files over text,
    // whatever else the request carries.
    if (request.imagePath) {
        mime->setData(ClipboardMime::kPng, ClipboardMime::readImageFile(*request.imagePath));
    } else if (request.files) {
        const auto offers = ClipboardMime::fileOffers(*request.files);
        if (offers.empty()) {
            throw QuilletError(QuilletError::Kind::Argument,
                               QStringLiteral("The entry's files cannot be read"));
        }
        for (const auto& [type, bytes] : offers)
            mime->setData(type, bytes);
        // File entries always carry a text form, empty when the request has none.
        mime->setText(request.text.value_or(QString()));
    } else if (request.text) {
        mime->setText(*request.text);
        // HTML is offered only beside plain text, so a request with HTML and no text falls to the
        // error below.
        if (request.html)
            mime->setHtml(*request.html);
    } else {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("There is nothing to put on the clipboard"));
    }
    return mime;
}

} // namespace

X11ClipboardChannel::X11ClipboardChannel(SourceApp sourceApp, QObject* parent)
    : QObject(parent)
    , m_sourceApp(sourceApp)
    , m_reportsEveryChange(serverReportsOwnerChanges()) {
    connect(systemClipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) {
            // The count starts at 0 and rises once per change Qt reports, which includes writes
            // made by this program.
            ++m_changeCount;
            notifyChanged(); // XFixes told Qt of the new owner: capture now, not at the next tick
        } else if (mode == QClipboard::Selection) {
            notifySelectionChanged();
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
    co_return ClipboardMime::contentOf(*mime, limits());
}

// The setup's resource_id_base is the base of every id this connection makes, so clearing the mask
// from it gives this program's own client.
std::optional<QString> X11ClipboardChannel::sourceApp(const char* selection) const {
    const X11Display display = X11Display::current();
    const xcb_setup_t* setup = xcb_get_setup(display.connection());
    const ClientOf clientOf{setup->resource_id_mask};
    const quint32 ownClient = clientOf(setup->resource_id_base);
    if (m_sourceApp == SourceApp::SelectionOwner)
        return ownerApp(display, clientOf, ownClient, selection);
    // In this mode the selection argument is unused: clipboard and primary selection both report
    // the active window.
    const quint32 window = display.activeWindow();
    if (window == 0 || clientOf(window) == ownClient)
        return std::nullopt;
    return classOf(display, window);
}

QCoro::Task<std::optional<QString>> X11ClipboardChannel::frontmostAppName() {
    co_return sourceApp("CLIPBOARD");
}

bool X11ClipboardChannel::offersSelection() const {
    return systemClipboard()->supportsSelection();
}

QCoro::Task<std::optional<ClipboardContent>> X11ClipboardChannel::readSelection() {
    const QMimeData* mime = systemClipboard()->mimeData(QClipboard::Selection);
    if (!mime)
        co_return std::nullopt;
    co_return ClipboardMime::contentOf(*mime, limits());
}

QCoro::Task<std::optional<QString>> X11ClipboardChannel::selectionAppName() {
    co_return sourceApp("PRIMARY");
}

QCoro::Task<bool> X11ClipboardChannel::isSelecting() {
    const X11Display display = X11Display::current();
    xcb_connection_t* c = display.connection();
    // Querying the pointer over the root returns the current key and button mask whatever window
    // the pointer is in.
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, display.rootWindow()), nullptr),
        &std::free);
    constexpr quint16 kHeld = XCB_KEY_BUT_MASK_SHIFT | XCB_KEY_BUT_MASK_BUTTON_1 |
                              XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                              XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    // A failed query counts as not selecting.
    co_return pointer && (pointer->mask & kHeld) != 0;
}

QCoro::Task<> X11ClipboardChannel::writeSelection(ClipboardWriteRequest request) {
    // setMimeData takes ownership, hence the release; mimeFor throws on an empty or unreadable
    // request before the selection is touched.
    systemClipboard()->setMimeData(mimeFor(request).release(), QClipboard::Selection);
    co_return;
}

QCoro::Task<> X11ClipboardChannel::writeClipboard(ClipboardWriteRequest request) {
    // Built first so that a throwing request leaves the clipboard as it was.
    std::unique_ptr<QMimeData> mime = mimeFor(request);
    // Qt announces the new owner at once, so the change count has moved when this returns.
    systemClipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
    co_return;
}

} // namespace quillet
