#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace quillet {

class OverlayWindowService;
class SettingsService;

// The keys that work inside the window, overlay and settings alike: the close-overlay and
// close-search shortcuts, and type-to-search. Sees every key event of the window before the
// focused control does.
class AppShortcutHandler final : public QObject {
    Q_OBJECT
public:
    AppShortcutHandler(QWidget& window, OverlayWindowService& windowService,
                       SettingsService& settings, QObject* parent = nullptr);

    // Whether the event was used up here; `focused` is the control the key goes to.
    bool handleKeyEvent(const QKeyEvent& event, const QWidget* focused);

    // The control a key arriving at `receiver` goes to: the focus widget, or the window's own
    // focus widget while Qt considers no window active.
    static const QWidget* keyTarget(const QWidget& receiver);

    // A focused control with this property set uses a bare Space itself (the strip previews
    // its selected card with it), so Space does not open the search there.
    static constexpr const char* kTakesSpaceProperty = "quilletTakesSpace";

    static bool isTextInput(const QWidget* focused);
    static bool isModalRouteOpen(const QWidget* focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool takesSpace(const QKeyEvent& event, const QWidget* focused);

    QPointer<QWidget> m_window;
    OverlayWindowService& m_windowService;
    SettingsService& m_settings;
};

} // namespace quillet
