#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillet {

// The program's texts in the reader's language: Quillet's own catalogue (built into the program)
// and Qt's, which names the standard dialog buttons.
class AppTranslations final {
public:
    AppTranslations() = delete;

    // The languages Quillet's texts are written in, English first.
    static QStringList languages();

    // Installs the catalogues for the first of the locale's interface languages that Quillet has
    // (the LANGUAGE list, else LC_MESSAGES / LC_ALL / LANG, for the system locale), replacing any
    // installed before, and makes the locale the default one for numbers, dates and times. English
    // is always installed beneath: it gives the plural forms of the English texts. Returns the
    // language chosen ("de"), or "en" when the locale names none of the others.
    static QString install(const QLocale& locale);

    // The language installed last ("en" before any).
    static QString current();
};

} // namespace quillet
