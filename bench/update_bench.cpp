// Verifying an Ed25519 signature: over a 65000-byte message signed with
// libgcrypt (more than a manifest payload, at most 16 KiB), and over the
// largest installer (32 MiB, goal at most 0.5 s) signed by the openssl
// command line, as libgcrypt cannot sign messages that long.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "update/manifest.h"
#include "update/signature.h"
#include "update/test_signing.h"

namespace {

using namespace halvane::update;

// A fixed byte pattern, so every run signs and verifies the same message.
std::string sample_message(size_t size) {
    std::string message(size, '\0');
    for (size_t i = 0; i < message.size(); ++i) message[i] = char((i * 2654435761u) >> 13);
    return message;
}

void BM_VerifyLargestMessage(benchmark::State& state) {
    const testing::TestKey key;
    const std::string message = sample_message(65000);
    // Signed once outside the loop; only verification is timed.
    const std::string sig = key.sign(message);
    const auto public_key = decode_public_key(key.public_text());
    for (auto _ : state) {
        const bool ok = verify_ed25519(*public_key, as_bytes(sig), as_bytes(message));
        if (!ok) state.SkipWithError("did not verify");
        benchmark::DoNotOptimize(ok);
    }
    // Reporting bytes turns the time into throughput over the message.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}
BENCHMARK(BM_VerifyLargestMessage)->Unit(benchmark::kMillisecond);

void BM_VerifyLargestInstaller(benchmark::State& state) {
    namespace fs = std::filesystem;
    // 32 << 20 = 33,554,432 bytes, the 32 MiB installer size.
    const std::string message = sample_message(size_t(32) << 20);
    // The process id in the name keeps concurrent runs from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("halvane-bench-ed25519-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto path = [&](const char* name) { return (dir / name).string(); };
    std::ofstream(path("message.bin"), std::ios::binary).write(message.data(), std::streamsize(message.size()));
    // Generates a key, exports its public part as DER and signs the raw message; && stops at the
    // first failing step, and paths are single-quoted for the shell.
    const std::string commands = "openssl genpkey -algorithm ed25519 -out '" + path("key.pem") +
                                 "' && openssl pkey -in '" + path("key.pem") + "' -pubout -outform DER -out '" +
                                 path("pub.der") + "' && openssl pkeyutl -sign -rawin -inkey '" + path("key.pem") +
                                 "' -in '" + path("message.bin") + "' -out '" + path("message.sig") + "'";
    const bool made = std::system(commands.c_str()) == 0;
    const auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string der = read(path("pub.der"));
    const std::string sig = read(path("message.sig"));
    // Removed before the checks, so no files stay behind even when signing failed.
    fs::remove_all(dir);
    // An Ed25519 signature is exactly 64 bytes.
    if (!made || der.size() < 32 || sig.size() != 64) {
        state.SkipWithError("openssl could not sign");
        return;
    }
    // The DER public key of an Ed25519 key ends with the 32 raw key bytes, so the last 32 are
    // taken.
    const std::string key = der.substr(der.size() - 32);
    for (auto _ : state) {
        const bool ok = verify_ed25519(as_bytes(key), as_bytes(sig), as_bytes(message));
        if (!ok) state.SkipWithError("did not verify");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}
BENCHMARK(BM_VerifyLargestInstaller)->Unit(benchmark::kMillisecond);

}  // namespace
