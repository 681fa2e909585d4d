#pragma once

#include "FakeSecureStore.h"
#include "LocalbaseStack.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QHash>
#include <QTest>

#include <memory>

namespace quillet::testing {

// What the sync tests against the local stack share: the stack started once, the hosted
// client's sessions in a keyring of their own, and a new account for each test, so that a test
// sees only its own rows. A test class calls start(), beginTest() and finish() from its
// initTestCase(), init() and cleanupTestCase().
class SyncAccountFixture final {
public:
    static inline const QString password = QStringLiteral("device password");

    // Accounts are named `<emailPrefix><n>@example.org`.
    explicit SyncAccountFixture(QString emailPrefix)
        : m_emailPrefix(std::move(emailPrefix)) {}

    void start() {
        m_stack = std::make_unique<LocalbaseStack>();
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
    }
    void beginTest() {
        SupabaseInitializer::reset();
        m_sessions.values.clear();
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), {}});
        newAccount(*m_stack);
    }
    void finish() { SupabaseInitializer::reset(); }

    LocalbaseStack& stack() { return *m_stack; }
    const QString& email() const { return m_email; }

    // A new account on `stack` (another stack than the shared one, for a test of its own).
    void newAccount(const LocalbaseStack& stack) {
        m_email = QStringLiteral("%1%2@example.org").arg(m_emailPrefix).arg(++m_accounts);
        QVERIFY(stack.createUser(m_email, password));
    }

    // `first` signs in to the account, `second` follows through the shared login; both synced.
    void signIn(SyncTestDevice& first, SyncTestDevice& second) {
        testing::waitFor(first.engine.signIn(m_email, password));
        testing::waitFor(second.engine.refreshConnection());
        for (const SyncTestDevice* device : {&first, &second}) {
            QVERIFY2(device->engine.status() == SyncStatus::Synced,
                     qPrintable(device->engine.statusMessage().value_or(QStringLiteral("?"))));
        }
    }

    // Two devices started with sync configured and `passphrase` (on `stack`, else the shared
    // one), then signed in.
    void startSignedIn(const LocalbaseStack& stack, SyncTestDevice& first, SyncTestDevice& second,
                       const QString& passphrase) {
        first.start(stack, 3, passphrase);
        second.start(stack, 3, passphrase);
        signIn(first, second);
    }
    void startSignedIn(SyncTestDevice& first, SyncTestDevice& second, const QString& passphrase) {
        startSignedIn(*m_stack, first, second, passphrase);
    }

    // The account's entries and boards as the service holds them, by identifier.
    static QHash<QString, SyncRecord> clipRows(SyncTestDevice& device) {
        QHash<QString, SyncRecord> byId;
        for (SyncRecord& record :
             testing::waitFor(SupabaseSyncBackend().fetchAllClips(device.engine.currentUser()->id)))
            byId.insert(record.id, std::move(record));
        return byId;
    }
    static QHash<QString, SyncBoardRecord> boardRows(SyncTestDevice& device) {
        QHash<QString, SyncBoardRecord> byId;
        for (SyncBoardRecord& board :
             testing::waitFor(SupabaseSyncBackend().fetchBoards(device.engine.currentUser()->id)))
            byId.insert(board.id, std::move(board));
        return byId;
    }

private:
    QString m_emailPrefix;
    int m_accounts = 0;
    std::unique_ptr<LocalbaseStack> m_stack;
    FakeSecureStore m_sessions;
    QString m_email;
};

} // namespace quillet::testing
