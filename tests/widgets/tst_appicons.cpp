// The application's icons where the desktop's icon theme has none (here: no theme at all): the
// drawings built into the program, at the sizes windows and trays ask for, drawn without any
// image plugin.
#include "ui/platform/Icons.h"

#include <QIcon>
#include <QImage>
#include <QTest>

using namespace quillet;

Q_DECLARE_METATYPE(QIcon)

class TestAppIcons final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInIcons_data() {
        QTest::addColumn<QIcon>("icon");
        // Below the middle: the window icon's purple board, the tray icon's light grey first line.
        QTest::addColumn<QColor>("colour");
        QTest::newRow("windows") << Icons::applicationIcon() << QColor(0x7c, 0x5c, 0xff);
        QTest::newRow("tray") << Icons::trayIcon() << QColor(0xbe, 0xbe, 0xbe);
    }
    void builtInIcons() {
        QFETCH(QIcon, icon);
        QFETCH(QColor, colour);
        QVERIFY(!icon.isNull());
        for (int size : {16, 22, 48, 256}) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // a transparent corner
            const QColor pixel = image.pixelColor(size / 2, size * 46 / 100);
            QVERIFY2(pixel.alpha() == 255 && qAbs(pixel.red() - colour.red()) < 40 &&
                         qAbs(pixel.green() - colour.green()) < 40 &&
                         qAbs(pixel.blue() - colour.blue()) < 40,
                     qPrintable(QStringLiteral("%1 at %2 px").arg(pixel.name()).arg(size)));
        }
    }
};

QTEST_MAIN(TestAppIcons)
#include "tst_appicons.moc"
