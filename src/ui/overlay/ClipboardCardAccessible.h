#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace quillet {

class ClipboardItemStrip;

// One card of the strip for assistive tools: a list item named by its kind and content,
// described by where and when it was copied, selected and focused while the strip's frame is
// on it, with the card's actions (put back, preview, pin or unpin, delete).
class ClipboardCardAccessible final : public QAccessibleInterface,
                                      public QAccessibleActionInterface {
public:
    ClipboardCardAccessible(ClipboardItemStrip* strip, int row);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

    int row() const { return m_row; }

private:
    QPointer<ClipboardItemStrip> m_strip;
    int m_row;
};

} // namespace quillet
