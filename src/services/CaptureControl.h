#pragma once

#include "core/DateTime.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>

namespace quillet {

class Clock;
class PreferencesStore;
class SettingsService;

// Whether a copy is kept: capture can be paused (for a while or until resumed; the pause is kept
// in the preferences and outlives a restart), the next copy can be let go, and the applications
// of the settings' list are never listened to (or, in the other mode, only they are). The
// clipboard monitor asks before it reads or stores anything.
class CaptureControl final : public QObject {
    Q_OBJECT
public:
    CaptureControl(PreferencesStore& preferences, SettingsService& settings, const Clock& clock,
                   QObject* parent = nullptr);

    // Takes up a pause kept by an earlier run; one that has ended meanwhile is forgotten.
    void restore();

    bool isPaused() const;
    // When the pause ends: none while capturing or when it lasts until resumed.
    std::optional<DateTime> pausedUntil() const;
    // "until 14:30", "until tomorrow", "until you resume"; empty while capturing. In English with
    // 24-hour times and ISO dates, as the command line answers.
    QString pauseEndText() const;
    // The same in the reader's language, times and dates as their locale writes them.
    QString localizedPauseEndText() const;

    // Each replaces any pause that runs; the task completes once the pause is stored.
    QCoro::Task<> pauseFor(qint64 seconds);
    // Until the start of the next day, local time.
    QCoro::Task<> pauseUntilTomorrow();
    QCoro::Task<> pauseUntilResumed();
    QCoro::Task<> resume();
    // The choices the tray, the strip and the settings offer, in their order.
    enum class PauseLength { FifteenMinutes, OneHour, UntilTomorrow, UntilResumed };
    static constexpr std::array<PauseLength, 4> kPauseLengths = {
        PauseLength::FifteenMinutes, PauseLength::OneHour, PauseLength::UntilTomorrow,
        PauseLength::UntilResumed};
    QCoro::Task<> pause(PauseLength length);
    // "For 15 minutes", "For 1 hour", "Until tomorrow", "Until I resume", in the reader's language.
    static QString label(PauseLength length);
    // "Pause for 15 minutes" and so on, in the reader's language.
    static QString pauseLabel(PauseLength length);

    // The next copy that would be kept is let go instead (once; not kept over a restart).
    void setIgnoreNext(bool ignore);
    bool ignoresNext() const { return m_ignoreNext; }

    enum class Verdict { Keep, Paused, IgnoredApp };
    // Whether a copy made now in `sourceApp` may be kept, "ignore the next copy" aside.
    Verdict verdictFor(const QString& sourceApp) const;
    // Uses up "ignore the next copy": true when it was set.
    bool takeIgnoreNext();

    // The latest end a pause may have (a year), so that no end time overflows.
    static constexpr qint64 kMaxPauseSeconds = 366LL * 24 * 3600;

Q_SIGNALS:
    // Paused, resumed (by hand or because the time ran out), or "ignore the next copy" changed.
    void changed();

private:
    QCoro::Task<> setPause(bool paused, std::optional<DateTime> until);
    QCoro::Task<> store();
    // store() for a change nobody waits for: a failure is logged.
    QCoro::Task<> storeQuietly();
    void armExpiry();
    void onExpiry();

    PreferencesStore& m_preferences;
    SettingsService& m_settings;
    const Clock& m_clock;
    bool m_paused = false;
    std::optional<DateTime> m_until; // in UTC
    bool m_ignoreNext = false;
    QTimer m_expiry;
};

} // namespace quillet
