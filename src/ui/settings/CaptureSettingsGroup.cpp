/*
 * Builds the capture section of the settings: pause and resume, "Ignore the next copy" and history
 * clearing when a capture or history object is given, plus the list of ignored applications, which
 * is always built. The widgets never keep their own state. Each edit writes through
 * SettingsService or CaptureControl, and refresh then redraws everything from those sources on
 * their changed signals. Writes go through store, which turns an exception into a storeFailed
 * message. Coroutines check a QPointer after each await because the widget may be gone by then.
 */
#include "ui/settings/CaptureSettingsGroup.h"

#include "models/IgnoredApps.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"
#include "services/SettingsService.h"
#include "sync/SyncTexts.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/settings/SettingsRows.h"
#include "ui/widgets/ClearHistoryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace quillet {

namespace {

const QString kListStyle = QStringLiteral(
    "QListWidget { background: rgba(255, 255, 255, 0.06); color: white; border: 1px solid"
    "  rgba(255, 255, 255, 0.12); border-radius: 6px; padding: 2px; font-size: 13px; }"
    "QListWidget::item { padding: 3px 6px; border-radius: 4px; }"
    "QListWidget::item:selected { background: rgba(10, 132, 255, 0.55); color: white; }");

// How many of the newest entries are looked at for the applications copied from lately.
constexpr qsizetype kRecentScan = 2000;
// At most this many names are offered in the application box.
constexpr qsizetype kRecentApps = 12;

// The object name selects the button's style; the accessible name can say more than the short
// visible text.
QPushButton* secondaryButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("secondaryButton"));
    button->setAccessibleName(name);
    return button;
}

// Each widget is reparented into a new row. Only the one at stretchAt gets stretch 1, so with
// {status, pause} and 0 the label takes the spare width and the button stays at its size hint.
QWidget* rowOf(QWidget* parent, const QList<QWidget*>& widgets, int stretchAt) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        widgets[i]->setParent(row);
        layout->addWidget(widgets[i], i == stretchAt ? 1 : 0);
    }
    return row;
}

} // namespace

CaptureSettingsGroup::CaptureSettingsGroup(SettingsService& settings, CaptureControl* capture,
                                           ClipboardRepository* history, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_capture(capture)
    , m_history(history) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QWidgetList captureRows;
    // The status label, pause button and ignore toggle exist only with a capture, which is why
    // refresh and onPauseClicked check m_capture first.
    if (m_capture) {
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("captureStatus"));
        m_status->setWordWrap(true);
        m_pause = secondaryButton(tr("Pause…"), tr("Pause capture"), this);
        connect(m_pause, &QPushButton::clicked, this, &CaptureSettingsGroup::onPauseClicked);
        captureRows << rowOf(this, {m_status, m_pause}, 0);
        // toggleRow stores the checkbox it creates in m_ignoreNext, which the next line connects.
        captureRows << SettingsRows::toggleRow(tr("Ignore the next copy"), &m_ignoreNext, this);
        connect(m_ignoreNext, &QCheckBox::toggled, this,
                [this](bool on) { m_capture->setIgnoreNext(on); });
        connect(m_capture, &CaptureControl::changed, this, &CaptureSettingsGroup::refresh);
    }
    if (m_history) {
        auto* text = SettingsRows::muted(
            tr("Delete the entries that are not pinned, or everything with the pins "
               "and boards. Their pictures are deleted too."),
            this);
        m_clear = secondaryButton(tr("Clear history…"), tr("Clear history"), this);
        connect(m_clear, &QPushButton::clicked, this, [this] { clearHistory(); });
        captureRows << rowOf(this, {text, m_clear}, 0);
    }
    // With neither a capture nor a history object, the whole group is left out.
    if (!captureRows.isEmpty())
        column->addWidget(SettingsRows::group(tr("What Quillet keeps"), captureRows, this));

    m_listCaption = SettingsRows::muted({}, this);
    m_apps = new QListWidget(this);
    m_apps->setObjectName(QStringLiteral("ignoredApps"));
    m_apps->setAccessibleName(tr("Applications"));
    m_apps->setStyleSheet(kListStyle);
    m_apps->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_apps->setFixedHeight(132);
    m_appName = new QComboBox(this);
    m_appName->setEditable(true);
    // NoInsert keeps typed text out of the drop-down, which then only ever holds the recent
    // applications.
    m_appName->setInsertPolicy(QComboBox::NoInsert);
    m_appName->setAccessibleName(tr("Application to add"));
    m_appName->lineEdit()->setPlaceholderText(
        tr("Window class or app id, or pick one you copied from"));
    connect(m_appName->lineEdit(), &QLineEdit::returnPressed, this, [this] { addApp(); });
    m_add = secondaryButton(tr("Add"), tr("Add application"), this);
    connect(m_add, &QPushButton::clicked, this, [this] { addApp(); });
    m_remove = secondaryButton(tr("Remove"), tr("Remove application"), this);
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelectedApps(); });
    connect(m_apps, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_apps->selectedItems().isEmpty()); });
    QWidget* onlyRow = SettingsRows::toggleRow(tr("Keep copies only from the listed applications"),
                                               &m_onlyListed, this);
    // refresh sets this box with its signals blocked, so only a user click writes the setting.
    connect(m_onlyListed, &QCheckBox::toggled, this, [this](bool on) {
        store(m_settings.setKeepOnlyListedApps(on),
              tr("Could not change which applications are listened to: "));
    });
    auto* listBox = new QWidget(this);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    listColumn->addWidget(m_listCaption);
    listColumn->addWidget(m_apps);
    listColumn->addWidget(rowOf(listBox, {m_appName, m_add, m_remove}, 0));
    column->addWidget(SettingsRows::group(tr("Ignored applications"), {listBox, onlyRow}, this));

    connect(&m_settings, &SettingsService::changed, this, &CaptureSettingsGroup::refresh);
    // The first refresh fills every widget; after that only the changed signals trigger it.
    refresh();
}

void CaptureSettingsGroup::refresh() {
    const AppSettings& s = m_settings.settings();
    if (m_capture) {
        const bool paused = m_capture->isPaused();
        m_status->setText(paused
                              ? tr("Capture is paused %1.").arg(m_capture->localizedPauseEndText())
                              : tr("Quillet keeps what you copy."));
        m_status->setStyleSheet(paused ? QStringLiteral("color: #FBBF24;") : QString());
        m_pause->setText(paused ? tr("Resume") : tr("Pause…"));
        m_pause->setAccessibleName(paused ? tr("Resume capture") : tr("Pause capture"));
        // Blocking signals keeps setChecked from calling setIgnoreNext again and looping.
        const QSignalBlocker block(m_ignoreNext);
        m_ignoreNext->setChecked(m_capture->ignoresNext());
    }
    m_listCaption->setText(
        s.keepOnlyListedApps ? tr("Only copies made in these applications are kept. Each is named "
                                  "by its window class (X11) or app id (Wayland); case does not "
                                  "matter.")
                             : tr("Copies made in these applications are never kept or synced: "
                                  "nothing of them is written. Each is named by its window class "
                                  "(X11) or app id (Wayland); case does not matter."));
    {
        const QSignalBlocker block(m_onlyListed);
        m_onlyListed->setChecked(s.keepOnlyListedApps);
    }
    QStringList shown;
    for (int i = 0; i < m_apps->count(); ++i)
        shown << m_apps->item(i)->text();
    // The list is rebuilt only when its names differ, so an unrelated settings change does not
    // lose the user's selection.
    if (shown != s.ignoredApps) {
        m_apps->clear();
        m_apps->addItems(s.ignoredApps);
    }
    // After a rebuild the selection is empty, which disables Remove.
    m_remove->setEnabled(!m_apps->selectedItems().isEmpty());
    // clear() on an editable combo box also wipes its edit text, so the typed text is saved here
    // and put back after the refill.
    const QString typed = m_appName->currentText();
    const QStringList recent = recentApps();
    QStringList offered;
    for (int i = 0; i < m_appName->count(); ++i)
        offered << m_appName->itemText(i);
    if (offered != recent) {
        const QSignalBlocker block(m_appName);
        m_appName->clear();
        m_appName->addItems(recent);
        m_appName->setEditText(typed);
    }
}

QStringList CaptureSettingsGroup::recentApps() const {
    if (!m_history)
        return {};
    const QStringList& listed = m_settings.settings().ignoredApps;
    QStringList apps;
    QSet<QString> seen;
    const QList<ClipboardItem> items = m_history->items();
    // The scan stops at whichever comes first: the end of the history, 2000 entries or 12 names.
    for (qsizetype i = 0; i < std::min(items.size(), kRecentScan) && apps.size() < kRecentApps;
         ++i) {
        const QString& app = items.at(i).sourceApp();
        // Names are deduplicated case-insensitively and keep their first spelling, so "Firefox"
        // then "firefox" offers only "Firefox".
        const QString key = app.toCaseFolded();
        // Entries with no source, "Unknown" sources and applications already on the list are never
        // offered.
        if (app.isEmpty() || app == QLatin1String("Unknown") || seen.contains(key) ||
            IgnoredApps::lists(listed, app))
            continue;
        seen.insert(key);
        apps << app;
    }
    return apps;
}

QCoro::Task<> CaptureSettingsGroup::addApp() {
    const QStringList& listed = m_settings.settings().ignoredApps;
    const QStringList added = IgnoredApps::withAdded(listed, m_appName->currentText());
    // When withAdded returns the list unchanged, nothing is written and the typed text stays in
    // the field.
    if (added == listed)
        co_return;
    // The field is cleared before the write; the list itself is updated by refresh once the
    // settings change.
    m_appName->setEditText({});
    auto write = store(m_settings.setIgnoredApps(added), tr("Could not add the application: "));
    co_await write;
}

QCoro::Task<> CaptureSettingsGroup::removeSelectedApps() {
    QStringList kept = m_settings.settings().ignoredApps;
    const QList<QListWidgetItem*> selected = m_apps->selectedItems();
    if (selected.isEmpty())
        co_return;
    // removeAll drops every entry whose text equals the selected item.
    for (const QListWidgetItem* item : selected)
        kept.removeAll(item->text());
    auto write = store(m_settings.setIgnoredApps(kept), tr("Could not remove the application: "));
    co_await write;
}

QCoro::Task<> CaptureSettingsGroup::clearHistory() {
    QPointer<CaptureSettingsGroup> self(this);
    // Both the widget guard and the history pointer are taken before the await, since the dialog
    // can outlive this widget.
    ClipboardRepository* history = m_history;
    auto ask = askClearHistory(window());
    const auto scope = co_await ask;
    // An empty scope from the dialog ends without clearing anything.
    if (!scope || !history)
        co_return;
    try {
        auto clear = history->clearHistory(*scope);
        co_await clear;
    } catch (const std::exception& e) {
        if (self)
            Q_EMIT storeFailed(tr("Could not clear the history: ") + SyncTexts::errorText(e));
    }
}

QCoro::Task<> CaptureSettingsGroup::store(QCoro::Task<> setter, QString failurePrefix) {
    // The setter task may finish after this widget is deleted; the signal is emitted only if it
    // still exists.
    QPointer<CaptureSettingsGroup> self(this);
    try {
        co_await setter;
    } catch (const std::exception& e) {
        if (self)
            Q_EMIT storeFailed(failurePrefix + SyncTexts::errorText(e));
    }
}

void CaptureSettingsGroup::onPauseClicked() {
    if (!m_capture)
        return;
    CaptureControl* capture = m_capture;
    // While capture is paused the button reads "Resume" and resumes at once, without a menu.
    if (capture->isPaused()) {
        store(capture->resume(), tr("Could not resume the capture: "));
        return;
    }
    QList<PlatformContextMenuItem> rows;
    for (const CaptureControl::PauseLength length : CaptureControl::kPauseLengths) {
        // Each row holds a QPointer, so a row picked after the widget is gone does nothing.
        QPointer<CaptureSettingsGroup> self(this);
        rows.append({CaptureControl::pauseLabel(length),
                     [self, capture, length] {
                         if (self)
                             self->store(capture->pause(length),
                                         tr("Could not pause the capture: "));
                     },
                     false, IconKind::Pause});
    }
    // The menu opens 4 pixels below the button's bottom-left corner, given in window coordinates.
    showPlatformContextMenu(m_pause, std::move(rows),
                            m_pause->mapTo(window(), QPoint(0, m_pause->height() + 4)));
}

} // namespace quillet
