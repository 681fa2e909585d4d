/*
 * Decides whether a copy may be kept: capture can be paused until a set time or until resumed, the
 * next copy can be let go, and the settings' application list is consulted. The pause lives in
 * `m_paused` and `m_until` (UTC, none for "until resumed"), is written to the preferences under
 * one key, and is taken up again by `restore` at start. Every pause change passes through
 * `setPause`, which rearms the single-shot expiry timer, emits `changed` and then stores. The
 * timer ends a timed pause and stores that without anyone waiting. `isPaused` checks the clock on
 * every call, so a pause past its end reads as capturing even before the timer fires.
 */
#include "services/CaptureControl.h"

#include "core/Clock.h"
#include "core/QuilletError.h"
#include "models/IgnoredApps.h"
#include "services/PreferencesStore.h"
#include "services/SettingsService.h"

#include <QDate>
#include <QDebug>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace quillet {

namespace {

// "until-resumed", or the ISO-8601 UTC time the pause ends; absent while capturing.
const QString kPauseKey = QStringLiteral("capture_paused_until");
// The stored value for a pause with no end; any other stored value must parse as an ISO time or it
// is ignored.
const QString kUntilResumed = QStringLiteral("until-resumed");
constexpr qint64 kMicrosPerSecond = 1'000'000;
// A pause longer than this is woken for on the way, so that no timer interval overflows.
constexpr qint64 kLongestWaitMs = 24LL * 3600 * 1000;

// An already finished task, so that callers of `setPause` always get something to await, even when
// nothing is done.
QCoro::Task<> completed() {
    co_return;
}

// Pads to two digits: 7 gives "07" and 14 stays "14".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QDate dateOf(const DateTime::Civil& civil) {
    return {civil.year, civil.month, civil.day};
}

// Midnight at the start of the local day after `now`, built from the local civil time and returned
// in UTC.
DateTime startOfNextDay(const DateTime& now) {
    DateTime::Civil civil = now.toLocal().civil();
    civil.day += 1; // the day count carries into the month and year
    civil.hour = civil.minute = civil.second = civil.microsecond = 0;
    return DateTime::fromCivil(civil, false).toUtc();
}

} // namespace

CaptureControl::CaptureControl(PreferencesStore& preferences, SettingsService& settings,
                               const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_clock(clock) {
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &CaptureControl::onExpiry);
}

// A read failure or an unreadable end time is logged and leaves capture running. When nothing is
// stored, the method returns without arming the timer or emitting.
void CaptureControl::restore() {
    std::optional<QString> stored;
    try {
        stored = m_preferences.stringValue(kPauseKey);
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The paused capture could not be read; capturing:" << e.message();
    }
    if (!stored)
        return;
    if (*stored == kUntilResumed) {
        m_paused = true;
        m_until.reset();
    } else if (const auto until = DateTime::parseIso(*stored)) {
        m_paused = true;
        m_until = until->toUtc();
    } else {
        qWarning().noquote() << "The paused capture's end could not be read; capturing";
    }
    // A timed pause whose end passed while the program was not running is cleared, and its key is
    // removed. A failed removal is only logged.
    if (m_paused && !isPaused()) {
        m_paused = false; // ended while the program was not running
        m_until.reset();
        storeQuietly();
    }
    armExpiry();
    Q_EMIT changed();
}

bool CaptureControl::isPaused() const {
    if (!m_paused)
        return false;
    // A pause with no end holds until it is resumed. A timed pause holds only while now is
    // strictly before its end, so at the exact end time it is already over.
    return !m_until || m_clock.nowUtc().isBefore(*m_until);
}

std::optional<DateTime> CaptureControl::pausedUntil() const {
    return isPaused() ? m_until : std::nullopt;
}

QString CaptureControl::pauseEndText() const {
    if (!isPaused())
        return {};
    if (!m_until)
        return QStringLiteral("until you resume");
    const DateTime::Civil end = m_until->toLocal().civil();
    const DateTime::Civil today = m_clock.now().toLocal().civil();
    const QString time = twoDigits(end.hour) + QLatin1Char(':') + twoDigits(end.minute);
    const bool sameDay = end.year == today.year && end.month == today.month && end.day == today.day;
    if (sameDay)
        return QStringLiteral("until ") + time;
    // The end is compared with tomorrow's local date. An end at exactly midnight, as
    // `pauseUntilTomorrow` sets, reads "until tomorrow" without a time.
    const DateTime::Civil tomorrow = startOfNextDay(m_clock.now()).toLocal().civil();
    const bool isTomorrow =
        end.year == tomorrow.year && end.month == tomorrow.month && end.day == tomorrow.day;
    if (isTomorrow)
        return end.hour == 0 && end.minute == 0 ? QStringLiteral("until tomorrow")
                                                : QStringLiteral("until tomorrow ") + time;
    // Any later end gives, for example, "until 2025-03-04 09:05".
    return QStringLiteral("until %1-%2-%3 %4")
        .arg(end.year)
        .arg(twoDigits(end.month), twoDigits(end.day), time);
}

QString CaptureControl::localizedPauseEndText() const {
    if (!isPaused())
        return {};
    if (!m_until)
        return tr("until you resume");
    const DateTime::Civil end = m_until->toLocal().civil();
    const QLocale locale;
    const QString time = locale.toString(QTime(end.hour, end.minute), QLocale::ShortFormat);
    const QDate endDay = dateOf(end);
    // Dates are compared as QDate values built from the local civil dates of the end, today and
    // tomorrow.
    if (endDay == dateOf(m_clock.now().toLocal().civil()))
        return tr("until %1").arg(time);
    if (endDay == dateOf(startOfNextDay(m_clock.now()).toLocal().civil()))
        return end.hour == 0 && end.minute == 0 ? tr("until tomorrow")
                                                : tr("until tomorrow %1").arg(time);
    return tr("until %1 %2").arg(locale.toString(endDay, QLocale::ShortFormat), time);
}

QCoro::Task<> CaptureControl::pauseFor(qint64 seconds) {
    // Zero or a negative number becomes 1 second, and anything over a year becomes
    // `kMaxPauseSeconds`. The largest product, about 3.2e13 microseconds, fits in qint64.
    seconds = std::clamp<qint64>(seconds, 1, kMaxPauseSeconds);
    return setPause(true, m_clock.nowUtc().addMicroseconds(seconds * kMicrosPerSecond));
}

QCoro::Task<> CaptureControl::pauseUntilTomorrow() {
    return setPause(true, startOfNextDay(m_clock.now()));
}

QCoro::Task<> CaptureControl::pauseUntilResumed() {
    return setPause(true, std::nullopt);
}

QCoro::Task<> CaptureControl::resume() {
    return setPause(false, std::nullopt);
}

// `UntilResumed`, and any value outside the enum, both end in `pauseUntilResumed`.
QCoro::Task<> CaptureControl::pause(PauseLength length) {
    switch (length) {
    case PauseLength::FifteenMinutes:
        return pauseFor(15 * 60);
    case PauseLength::OneHour:
        return pauseFor(3600);
    case PauseLength::UntilTomorrow:
        return pauseUntilTomorrow();
    case PauseLength::UntilResumed:
        break;
    }
    return pauseUntilResumed();
}

QString CaptureControl::label(PauseLength length) {
    switch (length) {
    case PauseLength::FifteenMinutes:
        return tr("For 15 minutes");
    case PauseLength::OneHour:
        return tr("For 1 hour");
    case PauseLength::UntilTomorrow:
        return tr("Until tomorrow");
    case PauseLength::UntilResumed:
        break;
    }
    return tr("Until I resume");
}

QString CaptureControl::pauseLabel(PauseLength length) {
    switch (length) {
    case PauseLength::FifteenMinutes:
        return tr("Pause for 15 minutes");
    case PauseLength::OneHour:
        return tr("Pause for 1 hour");
    case PauseLength::UntilTomorrow:
        return tr("Pause until tomorrow");
    case PauseLength::UntilResumed:
        break;
    }
    return tr("Pause until I resume");
}

// Resuming while capturing does nothing. Pausing always replaces the end, even when a pause is
// already running. The state and the signal change before the write, so listeners see the new
// state even if the store then fails. That failure reaches whoever awaits the returned task.
QCoro::Task<> CaptureControl::setPause(bool paused, std::optional<DateTime> until) {
    if (!paused && !m_paused)
        return completed(); // nothing to resume, nothing to write
    m_paused = paused;
    m_until = until;
    armExpiry();
    Q_EMIT changed();
    return store();
}

QCoro::Task<> CaptureControl::store() {
    if (!m_paused) {
        auto remove = m_preferences.remove(kPauseKey);
        co_await remove;
        co_return;
    }
    // A timed pause stores its UTC end as ISO text; a pause with no end stores `kUntilResumed`.
    const QString value = m_until ? m_until->toIsoString() : kUntilResumed;
    auto write = m_preferences.setValue(kPauseKey, value);
    co_await write;
}

QCoro::Task<> CaptureControl::storeQuietly() {
    try {
        co_await store();
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The end of the paused capture could not be stored:" << e.message();
    }
}

// The wait is the time left plus 1 ms, so the timer fires just after the end, when `isPaused` is
// already false. For example, 90 s left gives 90001 ms. An end already past gives 0 and fires at
// once. More than a day waits 24 h, and `onExpiry` then arms the timer again.
void CaptureControl::armExpiry() {
    m_expiry.stop();
    if (!m_paused || !m_until)
        return;
    const qint64 leftMs =
        (m_until->microsecondsSinceEpoch() - m_clock.nowUtc().microsecondsSinceEpoch()) / 1000;
    m_expiry.start(int(std::clamp<qint64>(leftMs + 1, 0, kLongestWaitMs)));
}

void CaptureControl::onExpiry() {
    if (!m_paused)
        return;
    // A pause that is still running was either long or was replaced by a later one, so the timer
    // is simply armed again.
    if (isPaused()) {
        armExpiry(); // woken on the way through a long pause
        return;
    }
    m_paused = false;
    m_until.reset();
    Q_EMIT changed();
    // The removal is not awaited; a failure is only logged.
    storeQuietly();
}

void CaptureControl::setIgnoreNext(bool ignore) {
    // The signal fires only on a real change.
    if (ignore == m_ignoreNext)
        return;
    m_ignoreNext = ignore;
    Q_EMIT changed();
}

bool CaptureControl::takeIgnoreNext() {
    if (!m_ignoreNext)
        return false;
    // Cleared through `setIgnoreNext`, so `changed` is emitted.
    setIgnoreNext(false);
    return true;
}

CaptureControl::Verdict CaptureControl::verdictFor(const QString& sourceApp) const {
    // A pause is checked before the application list, so a copy made while paused reports `Paused`
    // even when it comes from an ignored application.
    if (isPaused())
        return Verdict::Paused;
    const AppSettings& s = m_settings.settings();
    if (!IgnoredApps::keeps(s.ignoredApps, s.keepOnlyListedApps, sourceApp))
        return Verdict::IgnoredApp;
    return Verdict::Keep;
}

} // namespace quillet
