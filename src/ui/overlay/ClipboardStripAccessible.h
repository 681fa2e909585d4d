#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace quillet {

class ClipboardItemStrip;

// The strip as assistive tools see it: a list whose items are the cards (ClipboardCardAccessible),
// the selected card being the focused one, or the empty state's sentence as the description.
// The cards are drawn, not widgets, so their interfaces are made here on demand and dropped
// when the list changes.
class ClipboardStripAccessible final : public QAccessibleWidget {
public:
    explicit ClipboardStripAccessible(ClipboardItemStrip* strip);
    ~ClipboardStripAccessible() override;

    // Makes the strip known to Qt's accessibility (once per process).
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Forgets the cards' interfaces: the rows now hold other entries.
    void resetCards();

private:
    ClipboardItemStrip* strip() const;

    mutable QHash<int, QAccessible::Id> m_cards;
};

} // namespace quillet
