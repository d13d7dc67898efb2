// The release scripts' update.json, checked the way the program reads it and
// with another Ed25519 implementation (libgcrypt) than the one that signed it
// (the openssl command line).
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The scripts run in place from the source tree named by HALVANE_SOURCE_DIR, which the build must
// define.
const fs::path kScripts = fs::path(HALVANE_SOURCE_DIR) / "scripts";

// Single quotes stop spaces in temporary paths from splitting the shell words.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a shell command; its exit code, and its standard output when asked.
int run(const std::string& command, std::string* output = nullptr) {
    // Standard error is dropped so script messages do not mix into the captured output; only
    // standard output comes through the pipe.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> buffer{};
    size_t n = 0;
    // The pipe is read to its end even when no output is wanted, so the child never blocks on a
    // full pipe before pclose waits for it.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        if (output) output->append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    // A child ended by a signal reports -1, just as a failed popen does, so neither passes for
    // exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<unsigned char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing or unreadable file yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The decoder is strict. The length must be a multiple of four, "=" may appear only in the last
// two places with nothing after it, and any character outside the alphabet fails. Each character
// adds 6 bits, and a byte is emitted once 8 are held. For example, "QQ==" gives 12 bits, so it
// emits one byte, 65, and leaves 4 bits unused.
std::optional<std::vector<unsigned char>> base64_decode(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    unsigned bits = 0;
    int count = 0;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            if (i + 2 < text.size()) return std::nullopt;
            ++padding;
            continue;
        }
        if (padding) return std::nullopt;
        const auto v = alphabet.find(text[i]);
        if (v == std::string::npos) return std::nullopt;
        // Old bits simply shift out of the unsigned value. Only the low bits read by the shift and
        // mask matter.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<unsigned char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Verification uses libgcrypt. A key that is not 32 bytes or a signature that is not 64 bytes is
// refused before anything is built. The signature splits into r (the first 32 bytes) and s (the
// last 32 bytes). The message is given whole, with the eddsa flag and SHA-512, not pre-hashed. The
// && chain stops at the first failure, and all three expressions are released on every path.
bool ed25519_verify(const std::vector<unsigned char>& key, const std::vector<unsigned char>& signature,
                    const void* message, size_t length) {
    if (key.size() != 32 || signature.size() != 64) return false;
    gcry_sexp_t pub = nullptr, sig = nullptr, data = nullptr;
    bool ok = gcry_sexp_build(&pub, nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))", 32,
                              key.data()) == 0 &&
              gcry_sexp_build(&sig, nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, signature.data(), 32,
                              signature.data() + 32) == 0 &&
              gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                              static_cast<int>(length), message) == 0 &&
              gcry_pk_verify(sig, data, pub) == 0;
    gcry_sexp_release(pub);
    gcry_sexp_release(sig);
    gcry_sexp_release(data);
    return ok;
}

class ReleaseSigning : public ::testing::Test {
protected:
    void SetUp() override {
        // The test skips, rather than fails, when openssl is not on the PATH.
        if (run("command -v openssl") != 0) GTEST_SKIP() << "openssl is missing";
        // libgcrypt must have gcry_check_version called before it is used.
        ASSERT_TRUE(gcry_check_version(nullptr));
        // The directory name joins the random seed and the test's name so that tests cannot share
        // a directory. Leftovers from an earlier run are removed first, and TearDown removes the
        // directory again.
        dir_ = fs::temp_directory_path() /
               ("halvane-release-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A new key pair; returns the printed public key, decoded.
    std::vector<unsigned char> make_key(const fs::path& file) {
        std::string printed;
        EXPECT_EQ(run(quoted(kScripts / "make-update-key.sh") + " " + quoted(file), &printed), 0);
        while (!printed.empty() && printed.back() == '\n') printed.pop_back();
        EXPECT_EQ(printed.size(), 44u) << printed;
        auto key = base64_decode(printed);
        EXPECT_TRUE(key && key->size() == 32) << printed;
        // On a failed decode the empty key is returned, and ed25519_verify refuses it because of
        // its size.
        return key ? *key : std::vector<unsigned char>{};
    }

    int sign(const std::string& version, const fs::path& installer, const fs::path& key, const fs::path& out) {
        // The version is quoted by hand rather than through quoted, so a case such as "1.2.3 "
        // reaches the script with its trailing space.
        return run(quoted(kScripts / "sign-update.sh") + " '" + version + "' " + quoted(installer) + " " +
                   quoted(key) + " " + quoted(out));
    }

    fs::path dir_;
};

TEST_F(ReleaseSigning, ManifestVerifiesAsTheProgramReadsItAndFaultsDoNot) {
    const auto key = make_key(dir_ / "key.pem");
    const auto other_key = make_key(dir_ / "other.pem");
    std::vector<unsigned char> installer(1000);
    // The byte pattern varies from byte to byte, so flipping one of them produces a different
    // file.
    for (size_t i = 0; i < installer.size(); ++i) installer[i] = static_cast<unsigned char>(i * 7 + 3);
    write_bytes(dir_ / "setup.exe", installer);
    ASSERT_EQ(sign("1.2.3", dir_ / "setup.exe", dir_ / "key.pem", dir_ / "out"), 0);

    const auto body = read_bytes(dir_ / "out" / "update.json");
    // A manifest over 16384 bytes fails the test.
    ASSERT_LE(body.size(), 16384u);
    const auto manifest = nlohmann::json::parse(body.begin(), body.end());
    ASSERT_TRUE(manifest.is_object());
    ASSERT_TRUE(manifest["payload"].is_string());
    ASSERT_TRUE(manifest["signature"].is_string());
    // The payload string is verified exactly as stored. Serialising the parsed JSON again could
    // change its bytes and break the signature.
    const std::string payload = manifest["payload"];
    const auto signature = base64_decode(manifest["signature"]);
    ASSERT_TRUE(signature && signature->size() == 64);
    EXPECT_TRUE(ed25519_verify(key, *signature, payload.data(), payload.size()));

    // The payload is itself JSON, carrying the version, the installer's size and a second
    // signature that covers the installer's bytes.
    const auto fields = nlohmann::json::parse(payload);
    EXPECT_EQ(fields["version"], "1.2.3");
    ASSERT_TRUE(fields["size"].is_number_unsigned());
    EXPECT_EQ(fields["size"].get<std::uint64_t>(), installer.size());
    const auto installer_signature = base64_decode(fields["installerSignature"]);
    ASSERT_TRUE(installer_signature && installer_signature->size() == 64);
    EXPECT_TRUE(ed25519_verify(key, *installer_signature, installer.data(), installer.size()));

    // Each of these must be refused by a verifier.
    auto tampered = installer;
    // Flipping a single bit must be enough to break the installer signature.
    tampered[500] ^= 0x01;
    EXPECT_FALSE(ed25519_verify(key, *installer_signature, tampered.data(), tampered.size()));
    // A leading space that a JSON reader would ignore must still break the manifest signature.
    const std::string respaced = std::string(" ") + payload;
    EXPECT_FALSE(ed25519_verify(key, *signature, respaced.data(), respaced.size()));
    EXPECT_FALSE(ed25519_verify(other_key, *signature, payload.data(), payload.size()));
    EXPECT_FALSE(ed25519_verify(other_key, *installer_signature, installer.data(), installer.size()));
}

TEST_F(ReleaseSigning, RefusesVersionsAndSizesTheProgramWouldRefuse) {
    make_key(dir_ / "key.pem");
    write_bytes(dir_ / "setup.exe", std::vector<unsigned char>(10, 0x5A));
    struct Case {
        const char* version;
        bool accepted;
    };
    // A version is accepted only as three dot-separated decimal parts, each within 32 bits:
    // 4294967295 passes and 4294967296 does not. Leading zeros, signs, suffixes, empty parts,
    // empty input and trailing spaces are all refused.
    const Case cases[] = {
        {"0.0.0", true},         {"4294967295.0.10", true}, {"1.2", false},   {"1.2.3.4", false},
        {"01.2.3", false},       {"1.2.-3", false},         {"+1.2.3", false}, {"1.2.3a", false},
        {"4294967296.0.0", false}, {"1..3", false},         {"", false},       {"1.2.3 ", false},
    };
    for (const auto& c : cases) {
        const auto out = dir_ / "out";
        fs::remove_all(out);
        // Both the exit code and the presence of update.json must match the case, so a refusal
        // must leave no manifest behind.
        EXPECT_EQ(sign(c.version, dir_ / "setup.exe", dir_ / "key.pem", out) == 0, c.accepted) << c.version;
        EXPECT_EQ(fs::exists(out / "update.json"), c.accepted) << c.version;
    }

    // 1 to 33554432 bytes, as the manifest allows.
    struct Size {
        std::uintmax_t bytes;
        bool accepted;
    };
    // Zero bytes and one byte past 33554432 are refused.
    for (const auto& s : {Size{0, false}, Size{33554432, true}, Size{33554433, false}}) {
        const auto out = dir_ / "out";
        fs::remove_all(out);
        { std::ofstream(dir_ / "sized.exe", std::ios::binary | std::ios::trunc); }
        fs::resize_file(dir_ / "sized.exe", s.bytes);
        EXPECT_EQ(sign("1.0.0", dir_ / "sized.exe", dir_ / "key.pem", out) == 0, s.accepted) << s.bytes;
        EXPECT_EQ(fs::exists(out / "update.json"), s.accepted) << s.bytes;
    }

    // Neither a key that is not Ed25519 nor a missing one signs anything.
    ASSERT_EQ(run("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " +
                  quoted(dir_ / "ec.pem")),
              0);
    // ec.pem is a valid P-256 key, so its refusal comes from the key type and not from an
    // unreadable file.
    for (const char* key : {"ec.pem", "missing.pem"}) {
        fs::remove_all(dir_ / "out");
        EXPECT_NE(sign("1.0.0", dir_ / "setup.exe", dir_ / key, dir_ / "out"), 0) << key;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "update.json")) << key;
    }
}

TEST_F(ReleaseSigning, KeyMakerNeverOverwritesAKey) {
    make_key(dir_ / "key.pem");
    const auto before = read_bytes(dir_ / "key.pem");
    // A second run on an existing key must fail, leave the key's bytes unchanged, and leave no
    // group or other permission bits on it.
    EXPECT_NE(run(quoted(kScripts / "make-update-key.sh") + " " + quoted(dir_ / "key.pem")), 0);
    EXPECT_EQ(read_bytes(dir_ / "key.pem"), before);
    EXPECT_EQ(fs::status(dir_ / "key.pem").permissions() &
                  (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

}  // namespace
