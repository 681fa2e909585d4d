/*
 * Builds the paste group: two switches, a caption and the terminal rules editor, all read from and
 * written to SettingsService. Each switch change, and each pause in typing the rules, hands a
 * SettingsService setter to store, which awaits it and turns a failure into storeFailed while the
 * group still exists. refresh copies the stored settings and the paste service's problem or means
 * back into the widgets, with signals blocked so that writing a stored value does not store it
 * again. refresh runs after every settings change and every paste problem change, and the rules
 * editor shows only while pasting is on.
 */
#include "ui/settings/PasteSettingsGroup.h"

#include "services/ActiveWindowPasteService.h"
#include "services/SettingsService.h"
#include "sync/SyncTexts.h"
#include "ui/settings/SettingsRows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

PasteSettingsGroup::PasteSettingsGroup(SettingsService& settings, ActiveWindowPasteService* paste,
                                       QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_paste(paste)
    , m_saveRules(new QTimer(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QWidget(this);
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(4);
    headColumn->addWidget(
        SettingsRows::toggleRow(tr("Paste into the active window"), &m_toggle, head));
    m_caption = SettingsRows::muted(captionText({}), head);
    m_caption->setObjectName(QStringLiteral("pasteCaption"));
    m_caption->setWordWrap(true);
    headColumn->addWidget(m_caption);
    headColumn->addWidget(
        SettingsRows::toggleRow(tr("Always paste as plain text"), &m_plainText, head));
    headColumn->addWidget(SettingsRows::muted(
        tr("A formatted text goes back as its text alone. Shift+Enter does this for "
           "one entry."),
        head));

    m_rulesBlock = new QWidget(this);
    auto* rulesColumn = new QVBoxLayout(m_rulesBlock);
    rulesColumn->setContentsMargins(0, 0, 0, 0);
    rulesColumn->setSpacing(4);
    auto* rulesLabel = new QLabel(tr("Terminal keys"), m_rulesBlock);
    m_rules = new QPlainTextEdit(m_rulesBlock);
    m_rules->setAccessibleName(tr("Terminal keys"));
    m_rules->setPlaceholderText(QStringLiteral("xterm"));
    m_rules->setFixedHeight(96);
    rulesLabel->setBuddy(m_rules);
    rulesColumn->addWidget(rulesLabel);
    rulesColumn->addWidget(m_rules);
    rulesColumn->addWidget(SettingsRows::muted(
        tr("One window class a line; these take Ctrl+Shift+V. Add \"= shift+insert\" "
           "to a class that takes Shift+Insert instead."),
        m_rulesBlock));
    column->addWidget(SettingsRows::group({}, {head, m_rulesBlock}, this));

    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        store(m_settings.setPasteIntoActiveWindow(on),
              tr("Could not change \"Paste into the active window\": "));
    });
    connect(m_plainText, &QCheckBox::toggled, this, [this](bool on) {
        store(m_settings.setPastePlainText(on),
              tr("Could not change \"Always paste as plain text\": "));
    });
    // Debounce: each textChanged restarts this single-shot timer, so saveRules runs 400 ms after
    // the last keystroke, not once per character.
    m_saveRules->setSingleShot(true);
    m_saveRules->setInterval(400);
    connect(m_saveRules, &QTimer::timeout, this, &PasteSettingsGroup::saveRules);
    connect(m_rules, &QPlainTextEdit::textChanged, m_saveRules, qOverload<>(&QTimer::start));
    connect(&m_settings, &SettingsService::changed, this, &PasteSettingsGroup::refresh);
    if (m_paste) {
        connect(m_paste, &ActiveWindowPasteService::problemChanged, this,
                &PasteSettingsGroup::refresh);
    }
    // setPlainText emits textChanged and so starts the timer; stopping it keeps the initial fill
    // from being stored straight back.
    m_rules->setPlainText(m_settings.settings().pasteKeyRules.join(QLatin1Char('\n')));
    m_saveRules->stop();
    refresh();
}

void PasteSettingsGroup::saveRules() {
    // An explicit call cancels any pending timer, so the same rules are not stored a second time
    // 400 ms later.
    m_saveRules->stop();
    QStringList rules;
    // Blank lines are dropped and each kept line is trimmed: "xterm\n  kitty = shift+insert \n\n"
    // stores ["xterm", "kitty = shift+insert"].
    for (const QString& line : m_rules->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            rules << line.trimmed();
    }
    store(m_settings.setPasteKeyRules(rules), tr("Could not keep the terminal keys: "));
}

QCoro::Task<> PasteSettingsGroup::store(QCoro::Task<> setter, QString failurePrefix) {
    // The group can be destroyed while the setter is pending; the QPointer lets the failure be
    // reported only if it still exists, and failurePrefix is held by value so it outlives the
    // suspension.
    QPointer<PasteSettingsGroup> self(this);
    try {
        co_await setter;
    } catch (const std::exception& e) {
        if (self)
            Q_EMIT storeFailed(failurePrefix + SyncTexts::errorText(e));
    }
}

void PasteSettingsGroup::refresh() {
    const AppSettings& s = m_settings.settings();
    // Blocking signals keeps toggled from firing, which would send the value just read back to the
    // store.
    m_toggle->blockSignals(true);
    m_toggle->setChecked(s.pasteIntoActiveWindow);
    m_toggle->blockSignals(false);
    m_plainText->blockSignals(true);
    m_plainText->setChecked(s.pastePlainText);
    m_plainText->blockSignals(false);
    const QString problem = m_paste ? m_paste->problem() : QString();
    // A reported problem replaces the usual caption; with no paste service, problem is empty and
    // the means passed on is empty too.
    m_caption->setText(problem.isEmpty() ? captionText(m_paste ? m_paste->means() : QString())
                                         : problem);
    // A dynamic property that style rules can match, set while the caption shows a problem.
    m_caption->setProperty("warning", !problem.isEmpty());
    m_rulesBlock->setVisible(s.pasteIntoActiveWindow);
    // The rules as stored, unless the user is typing them.
    const QString stored = s.pasteKeyRules.join(QLatin1Char('\n'));
    // The stored rules replace the editor text only when the user is not editing: focus in the
    // field or a pending save means the text on screen is newer than what is stored.
    if (!m_rules->hasFocus() && !m_saveRules->isActive() && m_rules->toPlainText() != stored) {
        m_rules->blockSignals(true);
        m_rules->setPlainText(stored);
        m_rules->blockSignals(false);
    }
}

// An empty means gives the plain wording; otherwise it is inserted as %1, after "where you were
// typing".
QString PasteSettingsGroup::captionText(const QString& means) {
    if (means.isEmpty())
        return tr("Putting an entry back also pastes it where you were typing: Ctrl+V, or the keys "
                  "the rules below give a window class.");
    return tr("Putting an entry back also pastes it where you were typing, %1: Ctrl+V, or the keys "
              "the rules below give a window class.")
        .arg(means);
}

} // namespace quillet
