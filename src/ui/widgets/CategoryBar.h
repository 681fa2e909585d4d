#pragma once

#include "models/ClipboardCategory.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace quillet {

class CategoryChip;
class PlatformSearchField;

// The overlay's top row: search button, category chips (scrolling sideways), add button and
// More; while a search is open, the search field and its close button instead of the chips.
class CategoryBar final : public QWidget {
    Q_OBJECT
public:
    explicit CategoryBar(QWidget* parent = nullptr);

    void setCategories(const QList<ClipboardCategory>& categories, const QString& selectedId);
    void setSearchActive(bool active);
    bool isSearchActive() const { return m_searchActive; }
    PlatformSearchField* searchField() const { return m_searchField; }
    QList<CategoryChip*> chips() const { return m_chips; }

Q_SIGNALS:
    void categorySelected(const QString& id);
    void addBoardRequested();
    void editBoardRequested(const ClipboardCategory& category);
    void deleteBoardRequested(const ClipboardCategory& category);
    void moreRequested();
    void openSearchRequested();
    void closeSearchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* iconButton(int kind, int size, int alpha, const QString& name);
    void showBoardMenu(CategoryChip* chip);

    QToolButton* m_searchButton;
    QScrollArea* m_chipArea;
    QWidget* m_chipRow;
    QHBoxLayout* m_chipLayout;
    QToolButton* m_addButton;
    PlatformSearchField* m_searchField;
    QToolButton* m_closeButton;
    QToolButton* m_moreButton;
    QList<CategoryChip*> m_chips;
    bool m_searchActive = false;
};

} // namespace quillet
