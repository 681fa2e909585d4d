#pragma once

#include "nativehost/WaylandConnection.h"
#include "nativehost/WaylandKeySender.h"

#include <memory>

struct org_kde_kwin_fake_input;

namespace quillet {

// KWin's form: org_kde_kwin_fake_input, which KWin offers only to a program whose installed
// desktop entry lists it under X-KDE-Wayland-Interfaces. The keys go through the user's own
// keymap, as Linux key codes.
class FakeInputSender final : public WaylandKeySender {
public:
    // Null when the compositor offers no fake input that takes keys (to this program).
    static std::unique_ptr<FakeInputSender> create(WaylandConnection& connection);
    ~FakeInputSender() override;
    FakeInputSender(const FakeInputSender&) = delete;
    FakeInputSender& operator=(const FakeInputSender&) = delete;

    QString means() const override;
    void send(PasteKeys keys) override;

private:
    FakeInputSender(WaylandConnection& connection, WaylandConnection::Global global);

    WaylandConnection& m_connection;
    WaylandConnection::Global m_global;
    org_kde_kwin_fake_input* m_input = nullptr;
};

} // namespace quillet
