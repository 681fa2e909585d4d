// Another X11 client for the desktop tests: an application window, a copy made in one, a
// password manager's secret copy or selection, a formatted copy, a program that holds a key
// combination, or a window with a text field that reports what it receives. Prints "ready" once set
// up and stays until killed.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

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

// Prints every key pressed with Control held ("key Ctrl+Shift+V") and every change of the text,
// with the wall-clock time of the change in microseconds ("text 1718000000123456 the text").
class FieldReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & Qt::ControlModifier || key->key() == Qt::Key_Insert) {
                QTextStream(stdout)
                    << "key " << QKeySequence(key->keyCombination()).toString() << Qt::endl;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void reportText(const QString& text) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    QTextStream(stdout) << "text " << now << ' ' << text << Qt::endl;
}

// A window class of our choosing (instance and class name), set before the window is mapped.
void setWindowClass(QWidget& window, const QByteArray& name) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QByteArray value = name + '\0' + name + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<quint32>(value.size()), value.constData());
    xcb_flush(x11->connection());
}

} // namespace

int main(int argc, char** argv) {
    // An X11 client even on a Wayland session (XWayland): Qt would otherwise pick its Wayland
    // platform wherever WAYLAND_DISPLAY is set, and a Wayland client without the keyboard focus
    // takes no clipboard there, nor does its copy name an X11 window.
    qputenv("QT_QPA_PLATFORM", "xcb");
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
    } else if (mode == QLatin1String("field")) {
        // field [window class]: a window with a focused text field.
        auto* field = new QLineEdit();
        const QString windowClass = args.value(1, QStringLiteral("peerfield"));
        field->setWindowTitle(QStringLiteral("Peer field ") + windowClass);
        field->resize(400, 60);
        auto* reporter = new FieldReporter(field);
        field->installEventFilter(reporter);
        QObject::connect(field, &QLineEdit::textChanged, field, reportText);
        setWindowClass(*field, windowClass.toLocal8Bit());
        field->show();
        field->activateWindow();
        field->setFocus();
        QTimer::singleShot(300, &app, ready);
    } else if (mode == QLatin1String("copy")) {
        // copy TEXT: an application with a window copies.
        window.setWindowTitle(QStringLiteral("Peer copy"));
        window.resize(300, 200);
        window.show();
        QGuiApplication::clipboard()->setText(args.value(1));
        QTimer::singleShot(300, &app, ready);
    } else if (mode == QLatin1String("secret")) {
        auto* mime = new QMimeData();
        mime->setText(args.value(1));
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(mime);
        QTimer::singleShot(0, &app, ready);
    } else if (mode == QLatin1String("secret-selection")) {
        // A password manager's text selected (or set as the selection) with its mark.
        auto* mime = new QMimeData();
        mime->setText(args.value(1));
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Selection);
        QTimer::singleShot(0, &app, ready);
    } else if (mode == QLatin1String("formatted")) {
        // formatted <text> <html>: a copy with its HTML form beside the plain text, as an
        // editor or a browser makes it.
        auto* mime = new QMimeData();
        mime->setText(args.value(1));
        mime->setHtml(args.value(2));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTimer::singleShot(0, &app, ready);
    } else if (mode == QLatin1String("files")) {
        // files copy|cut <uri>...: files as a file manager offers them, in GNOME's, KDE's and
        // the URI list's forms, with their paths as text.
        const bool cut = args.value(1) == QLatin1String("cut");
        const QStringList uris = args.mid(2);
        QByteArray list;
        QStringList paths;
        for (const QString& uri : uris) {
            list += uri.toUtf8() + "\r\n";
            paths << QUrl(uri).toLocalFile();
        }
        auto* mime = new QMimeData();
        mime->setData(QStringLiteral("text/uri-list"), list);
        mime->setData(QStringLiteral("x-special/gnome-copied-files"),
                      QByteArray(cut ? "cut" : "copy") + '\n' +
                          uris.join(QLatin1Char('\n')).toUtf8());
        mime->setData(QStringLiteral("application/x-kde-cutselection"), cut ? "1" : "0");
        mime->setText(paths.join(QLatin1Char('\n')));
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
