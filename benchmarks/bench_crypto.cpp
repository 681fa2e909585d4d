#include "sync/crypto/CryptoService.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

const CryptoService crypto;

const WorkspaceKey& key() {
    static const WorkspaceKey k = crypto.deriveWorkspaceKey(QStringLiteral("benchmark passphrase"));
    return k;
}

QString textOf(qsizetype size) {
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += QStringLiteral("clipboard history entry ");
    text.truncate(size);
    return text;
}

// What one guess of a passphrase costs an attacker holding a record, on one core: the format-1
// derivation (HKDF of the passphrase, its salt made of the passphrase itself), then format 2's
// Argon2id at the parameters new workspaces record. "guesses_per_s_core" is 1 / the time.
void BM_DeriveWorkspaceKey(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crypto.deriveWorkspaceKey(QStringLiteral("correct horse battery staple")));
    state.counters["guesses_per_s_core"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeriveWorkspaceKey)->Unit(benchmark::kMicrosecond);

void BM_DeriveArgon2idKey(benchmark::State& state) {
    const QByteArray salt = CryptoService::randomBytes(CryptoService::kSaltSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CryptoService::deriveArgon2idKey(QStringLiteral("correct horse battery staple"), salt,
                                             CryptoService::kArgon2idParameters));
    state.counters["guesses_per_s_core"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["memory_MiB"] = double(CryptoService::kArgon2idParameters.memoryKiB) / 1024;
}
BENCHMARK(BM_DeriveArgon2idKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// One encryption and one decryption of a text payload, as a sync round trip does.
void BM_PayloadRoundTrip(benchmark::State& state) {
    const SyncClipPayload payload{textOf(state.range(0))};
    for (auto _ : state) {
        const QString sealed = crypto.encryptPayload(payload, key());
        benchmark::DoNotOptimize(crypto.decryptPayload(sealed, key()));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PayloadRoundTrip)
    ->Arg(100)
    ->Arg(10 * 1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

void BM_BlobRoundTrip(benchmark::State& state) {
    const QByteArray image = randomBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.decryptBlob(crypto.encryptBlob(image, key()), key()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlobRoundTrip)->Arg(1024 * 1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);

// Encryption alone, comparable with `openssl speed -evp aes-256-gcm`.
void BM_BlobEncrypt(benchmark::State& state) {
    const QByteArray image = randomBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.encryptBlob(image, key()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlobEncrypt)
    ->Arg(16 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
