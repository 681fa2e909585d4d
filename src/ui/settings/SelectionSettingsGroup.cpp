/*
 * Builds the "Selection and size" group of two switches and two megabyte fields, and sends each
 * edit to a SettingsService setter through store. A failed setter is reported through storeFailed
 * with a per-control prefix. refresh rewrites every widget from the service's settings whenever
 * the service reports a change. Because it blocks signals while writing, showing a stored value
 * never stores it again.
 */
#include "ui/settings/SelectionSettingsGroup.h"

#include "services/SettingsService.h"
#include "sync/SyncTexts.h"
#include "ui/settings/SettingsRows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The range starts at 1, so a limit of zero cannot be entered; the upper bound is the settings'
// own maximum.
QSpinBox* megabyteField(const QString& name, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(1, int(AppSettings::kMaxCopyMegabytes));
    field->setSuffix(SelectionSettingsGroup::tr(" MB"));
    field->setAccessibleName(name);
    // Stored when the value is entered, not at every digit typed.
    field->setKeyboardTracking(false);
    return field;
}

} // namespace

// Both switches and both size fields sit in one box inside a single titled group. The explanatory
// muted lines follow the rows they describe.
SelectionSettingsGroup::SelectionSettingsGroup(SettingsService& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(SettingsRows::toggleRow(tr("Keep selected text"), &m_selection, box));
    rows->addWidget(SettingsRows::muted(
        tr("Text you select with the mouse becomes an entry once the selection is finished, as a "
           "copy does. Password managers' selections are never kept."),
        box));
    rows->addWidget(SettingsRows::toggleRow(tr("Keep the selection and the clipboard in step"),
                                            &m_follow, box));
    rows->addWidget(SettingsRows::muted(
        tr("A finished selection can then be pasted with Ctrl+V, and a copy with a middle click."),
        box));

    auto* limits = new QWidget(box);
    auto* form = new QFormLayout(limits);
    form->setContentsMargins(0, 8, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_textLimit = megabyteField(tr("Largest text kept"), limits);
    m_imageLimit = megabyteField(tr("Largest image kept"), limits);
    form->addRow(tr("Largest text kept"), m_textLimit);
    form->addRow(tr("Largest image kept"), m_imageLimit);
    rows->addWidget(limits);
    rows->addWidget(
        SettingsRows::muted(tr("A larger copy is left on the clipboard but not kept."), box));
    column->addWidget(SettingsRows::group(tr("Selection and size"), {box}, this));

    // Each switch stores only its own setting. A failure is reported as the prefix followed by the
    // error's text.
    connect(m_selection, &QCheckBox::toggled, this, [this](bool on) {
        store(m_settings.setCapturePrimarySelection(on),
              tr("Could not change \"Keep selected text\": "));
    });
    connect(m_follow, &QCheckBox::toggled, this, [this](bool on) {
        store(m_settings.setSelectionFollowsClipboard(on),
              tr("Could not change \"Keep the selection and the clipboard in step\": "));
    });
    // Either field stores both limits together. Changing the text limit also resends the current
    // image limit.
    connect(m_textLimit, &QSpinBox::valueChanged, this, &SelectionSettingsGroup::storeLimits);
    connect(m_imageLimit, &QSpinBox::valueChanged, this, &SelectionSettingsGroup::storeLimits);
    // After any stored change the widgets show the service's values again, including changes from
    // other places.
    connect(&m_settings, &SettingsService::changed, this, &SelectionSettingsGroup::refresh);
    // Fills the widgets once, before any change has been reported.
    refresh();
}

void SelectionSettingsGroup::storeLimits() {
    store(m_settings.setCopySizeLimits(m_textLimit->value(), m_imageLimit->value()),
          tr("Could not keep the size limits: "));
}

// The guard is taken before the await because the group may be destroyed while the setter is
// pending. A failure is emitted only if the group still exists, and only std::exception failures
// are caught.
QCoro::Task<> SelectionSettingsGroup::store(QCoro::Task<> setter, QString failurePrefix) {
    QPointer<SelectionSettingsGroup> self(this);
    try {
        co_await setter;
    } catch (const std::exception& e) {
        if (self)
            Q_EMIT storeFailed(failurePrefix + SyncTexts::errorText(e));
    }
}

// Rewrites every widget from the current settings.
void SelectionSettingsGroup::refresh() {
    const AppSettings& s = m_settings.settings();
    // Signals are blocked around each write so that toggled or valueChanged does not fire and
    // store the same value back.
    const auto set = [](auto* widget, auto apply) {
        widget->blockSignals(true);
        apply(widget);
        widget->blockSignals(false);
    };
    set(m_selection, [&s](QCheckBox* c) { c->setChecked(s.capturePrimarySelection); });
    set(m_follow, [&s](QCheckBox* c) { c->setChecked(s.selectionFollowsClipboard); });
    // The follow switch keeps its checked state but is usable only while selected text is kept.
    // With capturePrimarySelection false it stays greyed out.
    m_follow->setEnabled(s.capturePrimarySelection);
    set(m_textLimit, [&s](QSpinBox* f) { f->setValue(int(s.maxTextCopyMegabytes)); });
    set(m_imageLimit, [&s](QSpinBox* f) { f->setValue(int(s.maxImageCopyMegabytes)); });
}

} // namespace quillet
