#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace quillet::testing {

// Writes a picture of the widget into QUILLET_SCREENSHOT_DIR (nothing when it is unset), once
// pending layouts have settled.
inline void saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(100);
    widget.grab().save(folder + QLatin1Char('/') + name);
}

} // namespace quillet::testing
