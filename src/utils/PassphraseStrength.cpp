/*
 * Rates passphrases with zxcvbn's match function, looked up from a shared library at first use,
 * and maps the resulting bits to one of four levels with a translated sentence. rate splits the
 * user words into lower-case parts and passes them as an extra null-terminated dictionary. It
 * returns nothing when the function cannot be found.
 */
#include "utils/PassphraseStrength.h"

#include "core/LoadedLibrary.h"

#include <QRegularExpression>

#include <zxcvbn.h>

#include <QCoreApplication>
#include <vector>

namespace quillet {
namespace {

decltype(&::ZxcvbnMatch) matchFunction() {
    // Static, so it is constructed once, on the first call, and kept for the rest of the run.
    static const LoadedLibrary library("libzxcvbn.so.0");
    decltype(&::ZxcvbnMatch) function = nullptr;
    library.find("ZxcvbnMatch", function);
    return function;
}

QString textOf(PassphraseStrength::Level level) {
    switch (level) {
    case PassphraseStrength::Level::Weak:
        return QCoreApplication::translate(
            "quillet::PassphraseStrength",
            "Weak — easy to guess. Anyone with a copy of your synced data "
            "could find it. Use four or more random words.");
    case PassphraseStrength::Level::Fair:
        return QCoreApplication::translate(
            "quillet::PassphraseStrength",
            "Fair — it could be guessed with effort. A few more random "
            "words make it strong.");
    case PassphraseStrength::Level::Good:
        return QCoreApplication::translate("quillet::PassphraseStrength", "Good — hard to guess.");
    case PassphraseStrength::Level::Strong:
        return QCoreApplication::translate("quillet::PassphraseStrength",
                                           "Strong — very hard to guess.");
    }
    return {};
}

} // namespace

PassphraseStrength::Level PassphraseStrength::levelOf(double bits) {
    // Each threshold belongs to the level above it: 35.9 bits is Weak, 36 is Fair, 50 is Good and
    // 64 is Strong.
    if (bits < kFairBits)
        return Level::Weak;
    if (bits < kGoodBits)
        return Level::Fair;
    if (bits < kStrongBits)
        return Level::Good;
    return Level::Strong;
}

std::optional<PassphraseStrength::Rating> PassphraseStrength::rate(const QString& passphrase,
                                                                   const QStringList& userWords) {
    // Looked up once; a null result is kept as well, so a missing library means no rating for the
    // rest of the run.
    static const auto match = matchFunction();
    if (passphrase.isEmpty() || !match)
        return std::nullopt;
    const QByteArray utf8 = passphrase.toUtf8();
    // Holds the UTF-8 bytes that the dictionary pointers point into, so it must live until the
    // match call returns.
    std::vector<QByteArray> words;
    for (const QString& word : userWords) {
        // An e-mail counts as its parts too.
        for (const QString& part : word.toLower().split(
                 QRegularExpression(QStringLiteral("[@.+_-]")), Qt::SkipEmptyParts))
            words.push_back(part.toUtf8());
    }
    std::vector<const char*> dictionary;
    for (const QByteArray& word : words)
        dictionary.push_back(word.constData());
    // The null pointer marks the end of the dictionary for the match function.
    dictionary.push_back(nullptr);
    Rating rating;
    rating.bits = match(utf8.constData(), dictionary.data(), nullptr);
    rating.level = levelOf(rating.bits);
    rating.text = textOf(rating.level);
    return rating;
}

} // namespace quillet
