#include "nativehost/FakeInputSender.h"

#include "nativehost/PasteKeystroke.h"
#include "nativehost/WaylandConnection.h"

#include "kde-fake-input-client-protocol.h"

namespace quillet {

namespace {

// The version that brought keyboard_key.
constexpr uint32_t kKeysVersion = 4;

} // namespace

std::unique_ptr<FakeInputSender> FakeInputSender::create(WaylandConnection& connection) {
    const auto global = connection.global("org_kde_kwin_fake_input");
    if (!global || global->version < kKeysVersion)
        return nullptr;
    auto* input = reinterpret_cast<org_kde_kwin_fake_input*>(
        connection.bind(*global, &org_kde_kwin_fake_input_interface, kKeysVersion));
    org_kde_kwin_fake_input_authenticate(input, "Quillet",
                                         "Pastes the entry you chose where you were typing");
    connection.flush();
    return std::unique_ptr<FakeInputSender>(new FakeInputSender(connection, input));
}

FakeInputSender::FakeInputSender(WaylandConnection& connection, org_kde_kwin_fake_input* input)
    : m_connection(connection)
    , m_input(input) {
}

FakeInputSender::~FakeInputSender() {
    org_kde_kwin_fake_input_destroy(m_input);
}

QString FakeInputSender::means() const {
    return QStringLiteral("through KWin's fake input");
}

void FakeInputSender::send(PasteKeys keys) {
    for (const PasteKeystroke::Step& step : PasteKeystroke::steps(keys))
        org_kde_kwin_fake_input_keyboard_key(m_input, step.key, step.pressed ? 1 : 0);
    m_connection.flush();
}

} // namespace quillet
