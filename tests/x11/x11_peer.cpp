// Another X11 client for the desktop tests: an application window, a password manager's secret
// copy, or a program that holds a key combination. Prints "ready" once set up and stays until
// killed.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

void ready() {
    QTextStream(stdout) << "ready" << Qt::endl;
}

int grabControlAltY() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    constexpr xcb_keycode_t kY = 21 + 8;
    const auto cookie = xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, kY,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::free(error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PeerApp"));
    const QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.value(0);
    QLabel window(QStringLiteral("peer"));
    if (mode == QLatin1String("window")) {
        window.setWindowTitle(QStringLiteral("Peer window"));
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        QTimer::singleShot(300, &app, ready);
    } else if (mode == QLatin1String("secret")) {
        auto* mime = new QMimeData();
        mime->setText(args.value(1));
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(mime);
        QTimer::singleShot(0, &app, ready);
    } else if (mode == QLatin1String("grab")) {
        if (grabControlAltY() != 0)
            return 1;
        QTimer::singleShot(0, &app, ready);
    } else {
        return 2;
    }
    return QApplication::exec();
}
