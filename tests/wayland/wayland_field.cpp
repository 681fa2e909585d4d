// A Wayland program with a text field, the window a paste lands in: Qt on its Wayland platform,
// with the app id given (a window class for the paste rules). Prints "ready" once the field has
// the keyboard, "key <keys>" for each key pressed (with its modifiers) and "text <content>"
// whenever the text changes.
//   wayland_field [app id]
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>

namespace {

class FieldReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QTextStream(stdout) << "key " << QKeySequence(key->keyCombination()).toString()
                                << Qt::endl;
        } else if (event->type() == QEvent::FocusIn && !m_ready) {
            m_ready = true;
            QTextStream(stdout) << "ready" << Qt::endl;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QGuiApplication::setDesktopFileName(args.value(1, QStringLiteral("quillet-test-field")));
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("a Wayland text field"));
    field.resize(400, 60);
    FieldReporter reporter;
    field.installEventFilter(&reporter);
    QObject::connect(&field, &QLineEdit::textChanged, &field, [](const QString& text) {
        QTextStream(stdout) << "text " << text << Qt::endl;
    });
    field.show();
    field.setFocus();
    return QApplication::exec();
}
