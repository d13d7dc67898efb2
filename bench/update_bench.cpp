// Verifying an Ed25519 signature with libgcrypt, for the largest message the
// verifier accepts (the manifest payload is at most 16 KiB). The goal for a
// 32 MiB installer (at most 0.5 s) cannot be measured: libgcrypt 1.10 takes
// no message longer than kMaxSignedMessage (see update/signature.h).
#include <benchmark/benchmark.h>

#include <string>

#include "update/manifest.h"
#include "update/signature.h"
#include "update/test_signing.h"

namespace {

using namespace halvane::update;

void BM_VerifyLargestMessage(benchmark::State& state) {
    const testing::TestKey key;
    std::string message(kMaxSignedMessage, '\0');
    for (size_t i = 0; i < message.size(); ++i) message[i] = char((i * 2654435761u) >> 13);
    const std::string sig = key.sign(message);
    const auto public_key = decode_public_key(key.public_text());
    for (auto _ : state) {
        const bool ok = verify_ed25519(*public_key, as_bytes(sig), as_bytes(message));
        if (!ok) state.SkipWithError("did not verify");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}
BENCHMARK(BM_VerifyLargestMessage)->Unit(benchmark::kMillisecond);

}  // namespace
