/*
 * Shows the three stored keyboard shortcuts and lets the user re-record one of them at a time.
 * Each row pairs a chip showing the stored combination and a Change button with a hidden
 * HotkeyRecorder. m_target names the row being recorded and m_recorded holds the combination
 * captured so far. refresh derives every row's visibility, the Save/Cancel bar, the
 * global-shortcut status and the message line from those fields and the settings. startRecording,
 * saveRecording and cancelRecording are coroutines; for the overlay-open shortcut, the global
 * hotkey is withdrawn while recording and restored when recording ends.
 */
#include "ui/settings/ShortcutsSettingsView.h"

#include "core/QuilletError.h"
#include "services/OverlayWindowService.h"
#include "services/SettingsService.h"
#include "ui/settings/HotkeyRecorder.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

// indexOf uses a Target's underlying value directly as its slot in m_rows, so each target's value
// must lie below the array's size.
constexpr std::array<ShortcutsSettingsView::Target, 3> kTargets = {
    ShortcutsSettingsView::Target::OverlayOpen, ShortcutsSettingsView::Target::OverlayClose,
    ShortcutsSettingsView::Target::SearchClose};

QString rowLabel(ShortcutsSettingsView::Target target) {
    switch (target) {
    case ShortcutsSettingsView::Target::OverlayOpen:
        // The class's name is used as the context so that these strings share the translation
        // context of the class's tr() calls.
        return QCoreApplication::translate("quillet::ShortcutsSettingsView",
                                           "Open clipboard overlay");
    case ShortcutsSettingsView::Target::OverlayClose:
        return QCoreApplication::translate("quillet::ShortcutsSettingsView",
                                           "Close clipboard overlay");
    case ShortcutsSettingsView::Target::SearchClose:
        return QCoreApplication::translate("quillet::ShortcutsSettingsView", "Close search");
    }
    return {};
}

std::size_t indexOf(ShortcutsSettingsView::Target target) {
    return static_cast<std::size_t>(target);
}

} // namespace

ShortcutsSettingsView::ShortcutsSettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    QWidget* content = SettingsRows::scrollingPage(this);
    // The cast depends on scrollingPage giving its page a vertical box layout.
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    auto* intro = new QLabel(
        tr("Global shortcuts work anywhere. App shortcuts work while Quillet is open."), content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    QWidgetList rows;
    for (const Target target : kTargets) {
        Row& row = m_rows[indexOf(target)];
        auto* box = new QWidget(content);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        // The label sits at the top left and the recording hint below it, while the chip, Change
        // button and recorder cluster spans both grid rows on the right.
        grid->addWidget(new QLabel(rowLabel(target), box), 0, 0);
        row.hint = SettingsRows::muted(tr("Press the new shortcut…"), box);
        grid->addWidget(row.hint, 1, 0);
        row.chip = new QLabel(box);
        row.chip->setStyleSheet(QStringLiteral(
            "font-weight: 600; font-size: 12px; border: 1px solid rgba(255, 255, 255, 0.25);"
            " border-radius: 5px; padding: 2px 8px;"));
        row.change = new QPushButton(tr("Change"), box);
        row.change->setObjectName(QStringLiteral("linkButton"));
        // The row's label is folded into the name, so the three Change buttons can be told apart
        // by assistive tools.
        row.change->setAccessibleName(tr("Change %1").arg(rowLabel(target)));
        connect(row.change, &QPushButton::clicked, this,
                [this, target] { startRecording(target); });
        row.recorder = new HotkeyRecorder(box);
        row.recorder->setMinimumWidth(180);
        row.recorder->setAccessibleName(rowLabel(target));
        // Each new combination replaces the previous one and clears an earlier error; nothing is
        // stored until Save.
        connect(row.recorder, &HotkeyRecorder::recorded, this, [this](const HotKeyRecord& record) {
            m_recorded = record;
            m_error.reset();
            refresh();
        });
        auto* end = new QHBoxLayout();
        end->addStretch();
        end->addWidget(row.chip);
        end->addWidget(row.change);
        end->addWidget(row.recorder);
        grid->addLayout(end, 0, 1, 2, 1);
        grid->setColumnStretch(0, 1);
        rows.append(box);
    }
    column->addWidget(SettingsRows::group({}, rows, content));
    m_globalStatus = SettingsRows::muted(QString(), content);
    m_globalStatus->setObjectName(QStringLiteral("globalShortcutStatus"));
    m_globalStatus->setWordWrap(true);
    // The line to paste into a compositor's configuration can be selected and copied.
    m_globalStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_globalStatus);
    // Without an overlay window service, the status text stays empty and its line stays hidden.
    if (OverlayWindowService* windows = m_window.services().windows) {
        connect(windows, &OverlayWindowService::globalShortcutStatusChanged, this,
                &ShortcutsSettingsView::refresh);
    }

    m_recordingButtons = new QWidget(content);
    auto* buttons = new QHBoxLayout(m_recordingButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* save = SettingsRows::actionButton(tr("Save shortcut"), m_recordingButtons);
    connect(save, &QPushButton::clicked, this, [this] { saveRecording(); });
    auto* cancel = new QPushButton(tr("Cancel"), m_recordingButtons);
    cancel->setObjectName(QStringLiteral("secondaryButton"));
    cancel->setFixedWidth(120);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelRecording(); });
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addWidget(m_recordingButtons);
    // This message line is the view's own, fed by m_error, and not the screen's shared error
    // message.
    m_message = SettingsRows::messageLine(content);
    column->addWidget(m_message);
    column->addStretch();
    // m_target is still empty here, so the first refresh hides every hint, recorder and the
    // Save/Cancel bar.
    refresh();
}

HotkeyRecorder* ShortcutsSettingsView::recorder(Target target) const {
    return m_rows[indexOf(target)].recorder;
}

QString ShortcutsSettingsView::shownShortcut(Target target) const {
    return m_rows[indexOf(target)].chip->text();
}

QString ShortcutsSettingsView::globalShortcutStatus() const {
    OverlayWindowService* windows = m_window.services().windows;
    return windows ? windows->globalShortcutStatus() : QString();
}

AppHotkey ShortcutsSettingsView::stored(Target target) const {
    const AppSettings& s = m_window.services().settings.settings();
    switch (target) {
    case Target::OverlayOpen:
        return s.overlayHotkey;
    case Target::OverlayClose:
        return s.closeOverlayHotkey;
    case Target::SearchClose:
        return s.closeSearchHotkey;
    }
    return s.overlayHotkey;
}

void ShortcutsSettingsView::refresh() {
    for (const Target target : kTargets) {
        Row& row = m_rows[indexOf(target)];
        // The optional compares unequal to every target when nothing is being recorded.
        const bool recording = m_target == target;
        row.hint->setVisible(recording);
        row.recorder->setVisible(recording);
        row.chip->setVisible(!recording);
        row.chip->setText(stored(target).displayLabel());
        // Every Change button hides while any row is recording, so only one recording can run at a
        // time.
        row.change->setVisible(!m_target);
        // Pushes the held combination into the visible recorder, which is how the stored
        // combination seeded by startRecording appears in it.
        if (recording && m_recorded)
            row.recorder->setCombination(*m_recorded);
    }
    m_recordingButtons->setVisible(m_target.has_value());
    const QString status = globalShortcutStatus();
    m_globalStatus->setText(status);
    m_globalStatus->setVisible(!status.isEmpty());
    m_message->setText(m_error.value_or(QString()));
    m_message->setVisible(m_error.has_value());
}

QCoro::Task<> ShortcutsSettingsView::startRecording(Target target) {
    m_target = target;
    // Seeded with the stored combination, so pressing Save without typing anything keeps that
    // combination.
    m_recorded = stored(target).toHotKey();
    m_error.reset();
    refresh();
    // The focus request comes after the refresh, because the recorder is hidden until then and a
    // hidden widget cannot take focus.
    m_rows[indexOf(target)].recorder->setFocus(Qt::OtherFocusReason);
    OverlayWindowService* windows = m_window.services().windows;
    if (target == Target::OverlayOpen && windows) {
        // The current combination must reach the recorder, not open the overlay.
        auto withdraw = windows->unregisterOverlayHotkey();
        co_await withdraw;
    }
}

QCoro::Task<> ShortcutsSettingsView::saveRecording() {
    // Save is refused with a message when no row is recording or no combination is held.
    if (!m_target || !m_recorded) {
        m_error = tr("Press a shortcut to record it.");
        refresh();
        co_return;
    }
    const Target target = *m_target;
    const AppHotkey hotkey = AppHotkey::fromHotKey(*m_recorded);
    // The overlay-open shortcut is global, so it is checked with isValidForGlobal; the other two
    // only need isValidForApp.
    const bool valid =
        target == Target::OverlayOpen ? hotkey.isValidForGlobal() : hotkey.isValidForApp();
    if (!valid) {
        m_error = target == Target::OverlayOpen
                      ? tr("Use at least one modifier with a regular key.")
                      : tr("That shortcut cannot be used.");
        refresh();
        co_return;
    }
    // The recording state is cleared and shown before the store is awaited, so the rows return to
    // chips at once. Each chip keeps the old text until the store finishes and the refresh that
    // follows runs.
    m_target.reset();
    m_recorded.reset();
    m_error.reset();
    refresh();
    // The view may be destroyed while a store or restore is awaited; after each wait, members are
    // touched only through this check.
    QPointer<ShortcutsSettingsView> self(this);
    SettingsService& settings = m_window.services().settings;
    // The service pointer is read before any await, so the restore step does not need m_window
    // once waiting has begun.
    OverlayWindowService* windows = m_window.services().windows;
    switch (target) {
    case Target::OverlayOpen: {
        auto store = settings.setOverlayHotkey(hotkey);
        co_await store;
        break;
    }
    case Target::OverlayClose: {
        auto store = settings.setCloseOverlayHotkey(hotkey);
        co_await store;
        break;
    }
    case Target::SearchClose: {
        auto store = settings.setCloseSearchHotkey(hotkey);
        co_await store;
        break;
    }
    }
    if (self)
        refresh(); // the row shows the saved shortcut
    // The restore comes after the store so that the hotkey registered again is the newly stored
    // one.
    if (target == Target::OverlayOpen && windows) {
        try {
            auto restore = windows->restoreOverlayHotkey();
            co_await restore;
        } catch (const QuilletError& e) {
            // Held by another program: the host says so, and which shortcut it was.
            if (self) {
                m_error = e.message();
                refresh();
            }
        }
    }
}

QCoro::Task<> ShortcutsSettingsView::cancelRecording() {
    // std::exchange reads and clears the target in one step. The hotkey is restored only if
    // overlay-open was being recorded, the one case in which startRecording had withdrawn it; with
    // no recording running, nothing is restored.
    const std::optional<Target> target = std::exchange(m_target, std::nullopt);
    m_recorded.reset();
    m_error.reset();
    refresh();
    OverlayWindowService* windows = m_window.services().windows;
    if (target == Target::OverlayOpen && windows) {
        auto restore = windows->restoreOverlayHotkey();
        co_await restore;
    }
}

} // namespace quillet
