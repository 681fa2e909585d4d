#pragma once

#include "models/HotKeyRecord.h"

#include <QWidget>

namespace quillet {

// The key-combination recorder: while focused it takes every key press, shows the combination
// and reports it (modifier keys alone are not a combination).
class HotkeyRecorder final : public QWidget {
    Q_OBJECT
public:
    explicit HotkeyRecorder(QWidget* parent = nullptr);

    void setCombination(const HotKeyRecord& record);
    const HotKeyRecord& combination() const { return m_record; }
    QString text() const;

Q_SIGNALS:
    void recorded(const quillet::HotKeyRecord& record);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HotKeyRecord m_record{QString(), PhysicalKey::escape(), {}, HotKeyRecord::Scope::System};
};

} // namespace quillet
