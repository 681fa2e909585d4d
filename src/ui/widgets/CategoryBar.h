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

// The overlay's top row: search button, category chips (scrolling sideways), add button, the
// capture's pause button and More; while a search is open, the search field and its close button
// instead of the chips. While capture is paused the pause button reads "Paused until …" in amber
// and resumes it when clicked.
class CategoryBar final : public QWidget {
    Q_OBJECT
public:
    explicit CategoryBar(QWidget* parent = nullptr);

    void setCategories(const QList<ClipboardCategory>& categories, const QString& selectedId);
    void setSearchActive(bool active);
    // `until`: "until 14:30" and the like; the button's caption while paused.
    void setCapturePaused(bool paused, const QString& until);
    bool showsPaused() const { return m_paused; }
    QToolButton* pauseButton() const { return m_pauseButton; }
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
    // The pause button while capturing: where its menu of pause lengths goes (window coordinates).
    void pauseMenuRequested(QPoint at);
    void resumeRequested();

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
    QToolButton* m_pauseButton;
    QToolButton* m_moreButton;
    QList<CategoryChip*> m_chips;
    bool m_searchActive = false;
    bool m_paused = false;
};

} // namespace quillet
