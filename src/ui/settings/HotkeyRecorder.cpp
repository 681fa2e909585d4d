#include "ui/settings/HotkeyRecorder.h"

#include "models/AppHotkey.h"
#include "ui/platform/QtKeyEvents.h"

#include <QKeyEvent>
#include <QPainter>

namespace quillet {

HotkeyRecorder::HotkeyRecorder(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(32);
    setAccessibleName(tr("Shortcut recorder"));
    // In-window shortcuts (Escape closing the window) leave the keys to the recorder.
    setProperty("quilletRecordsKeys", true);
}

void HotkeyRecorder::setCombination(const HotKeyRecord& record) {
    m_record = record;
    setAccessibleDescription(text());
    update();
}

QString HotkeyRecorder::text() const {
    return AppHotkey::fromHotKey(m_record).displayLabel();
}

bool HotkeyRecorder::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Every key is a combination to record, those of the window's own shortcuts (Ctrl+1 to
        // Ctrl+4 switch sections) included.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HotkeyRecorder::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return; // a modifier alone is not a combination yet
    default:
        break;
    }
    const AppKeyEvent key = appKeyEventFrom(*event);
    const auto physical = PhysicalKey::fromUsageCode(key.usageCode);
    if (!physical)
        return;
    const HeldModifiers held = heldModifiersFrom(*event);
    HotKeyRecord record{m_record.identifier, *physical, {}, m_record.scope};
    if (held.meta)
        record.modifiers.push_back(ModifierKey::Meta);
    if (held.shift)
        record.modifiers.push_back(ModifierKey::Shift);
    if (held.control)
        record.modifiers.push_back(ModifierKey::Control);
    if (held.alt)
        record.modifiers.push_back(ModifierKey::Alt);
    setCombination(record);
    Q_EMIT recorded(record);
}

bool HotkeyRecorder::focusNextPrevChild(bool) {
    return false; // Tab is a key to record too
}

void HotkeyRecorder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hasFocus() ? QColor(0x0A, 0x84, 0xFF) : QColor(255, 255, 255, 60), 1));
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quillet
