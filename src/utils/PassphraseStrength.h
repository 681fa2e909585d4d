#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// How hard a passphrase is to guess, by zxcvbn (Debian's libzxcvbn, loaded when a passphrase is
// first rated): the log2 of the guesses it would take, found from dictionary words, names,
// keyboard patterns, dates and repeats, and a plain word for it.
class PassphraseStrength final {
public:
    enum class Level { Weak, Fair, Good, Strong };
    // Below these many bits of guessing a passphrase is weak, fair, good; from the last on,
    // strong. An attacker with a copy of the project tries every guess against it offline.
    static constexpr double kFairBits = 36;
    static constexpr double kGoodBits = 50;
    static constexpr double kStrongBits = 64;

    struct Rating {
        Level level = Level::Weak;
        double bits = 0;
        // What the screen says, for example "Weak — easy to guess. …".
        QString text;
    };

    PassphraseStrength() = delete;

    // Nothing for an empty passphrase, or when the rating library is not there. `userWords`
    // (the account's e-mail, for instance) count as known words.
    static std::optional<Rating> rate(const QString& passphrase, const QStringList& userWords = {});
    static Level levelOf(double bits);
};

} // namespace quillet
