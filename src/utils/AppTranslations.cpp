/*
 * Keeps the installed translators in a static list, so each install first removes and deletes the
 * previous ones. It then installs up to three: the English catalogue as a base, the locale's own
 * catalogue when it loads and is not English, and Qt's qtbase texts for that language. The bare
 * language code is remembered for current(), which gives "en" until an install picks another.
 */
#include "utils/AppTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

namespace quillet {

namespace {

const QString kFolder = QStringLiteral(":/i18n");
const QString kCatalogue = QStringLiteral("quillet");

// The translators installed last, removed again when another language is installed.
QList<QPointer<QTranslator>>& installed() {
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

QString& chosenLanguage() {
    static QString language = QStringLiteral("en");
    return language;
}

void add(QTranslator* translator) {
    QCoreApplication::installTranslator(translator);
    installed().append(translator);
}

} // namespace

QStringList AppTranslations::languages() {
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")};
}

QString AppTranslations::install(const QLocale& locale) {
    for (const QPointer<QTranslator>& translator : std::as_const(installed())) {
        // QPointer is null for a translator already deleted elsewhere; those are skipped.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed().clear();
    QLocale::setDefault(locale);
    QCoreApplication* app = QCoreApplication::instance();

    auto* english = new QTranslator(app);
    // Installed first, English sits below the later translators, which Qt searches first; it fills
    // in whatever the chosen catalogue lacks.
    if (english->load(kCatalogue + QStringLiteral("_en"), kFolder))
        add(english);
    else
        delete english;

    QString chosen = QStringLiteral("en");
    auto* own = new QTranslator(app);
    if (own->load(locale, kCatalogue, QStringLiteral("_"), kFolder) &&
        own->language() != QLatin1String("en")) {
        // Only the part before the first '_' is kept: "de_DE" gives "de".
        chosen = own->language().section(QLatin1Char('_'), 0, 0);
        add(own);
    } else {
        delete own;
    }
    // Qt's own texts (the standard buttons, the line edit's menu) in the same language, where
    // the system has them.
    if (chosen != QLatin1String("en")) {
        auto* qt = new QTranslator(app);
        // Loaded for the bare language from Qt's translations folder; when no file is found, the
        // translator is deleted and Qt's texts stay untranslated.
        if (qt->load(QLocale(chosen), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            add(qt);
        else
            delete qt;
    }
    chosenLanguage() = chosen;
    return chosen;
}

QString AppTranslations::current() {
    return chosenLanguage();
}

} // namespace quillet
