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
    // KWin lists the global only to the programs it grants it to.
    const auto global = connection.global("org_kde_kwin_fake_input");
    if (!global || global->version < kKeysVersion)
        return nullptr;
    return std::unique_ptr<FakeInputSender>(new FakeInputSender(connection, *global));
}

FakeInputSender::FakeInputSender(WaylandConnection& connection, WaylandConnection::Global global)
    : m_connection(connection)
    , m_global(std::move(global)) {
}

FakeInputSender::~FakeInputSender() {
    if (m_input)
        org_kde_kwin_fake_input_destroy(m_input);
}

QString FakeInputSender::means() const {
    return QStringLiteral("through KWin's fake input");
}

void FakeInputSender::send(PasteKeys keys) {
    if (!m_input) {
        // Bound on first use: KWin makes an input device of it, which it need not have before.
        m_input = reinterpret_cast<org_kde_kwin_fake_input*>(
            m_connection.bind(m_global, &org_kde_kwin_fake_input_interface, kKeysVersion));
        org_kde_kwin_fake_input_authenticate(m_input, "Quillet",
                                             "Pastes the entry you chose where you were typing");
    }
    for (const PasteKeystroke::Step& step : PasteKeystroke::steps(keys))
        org_kde_kwin_fake_input_keyboard_key(m_input, step.key, step.pressed ? 1 : 0);
    m_connection.flush();
}

} // namespace quillet
