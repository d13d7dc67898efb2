// Ed25519 verification: RFC 8032's vectors and their one-bit changes,
// encodings that must not decode, agreement with libgcrypt's own verifier on
// short messages, and installer-sized messages signed by openssl.
#include <gtest/gtest.h>

#include <gcrypt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "update/base64.h"
#include "update/signature.h"
#include "update/test_signing.h"

namespace halvane::update {
namespace {

// Reads pairs of hex digits into bytes; an odd trailing digit is dropped, and an empty text gives
// an empty string, which is how TEST 1's empty message is expressed.
std::string unhex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// Toggles one bit of a copy, with bit 0 as the least significant; in a 32-byte little-endian
// field, byte 31 bit 6 is bit 254 and byte 31 bit 7 is bit 255.
std::string flip(std::string s, size_t byte, int bit = 0) {
    s[byte] = char(s[byte] ^ (1 << bit));
    return s;
}

// The signature with S + L in place of S (both little-endian).
std::string s_plus_order(const std::string& sig) {
    static const uint8_t kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                       0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    std::string out = sig;
    unsigned carry = 0;
    // Adds L to S byte by byte with carry, low byte first. For example, an S byte of 0x20 plus
    // 0xed gives 0x10d, which is stored as 0x0d with a carry of 1 into the next byte. The carry
    // out of byte 31 is dropped, and R in bytes 0 to 31 is copied unchanged.
    for (size_t i = 0; i < 32; ++i) {
        const unsigned v = uint8_t(sig[32 + i]) + kOrder[i] + carry;
        out[32 + i] = char(v & 0xFF);
        carry = v >> 8;
    }
    return out;
}

// RFC 8032 7.1, TEST 1024: the 1023-byte message.
const char kMessage1024[] =
    "08b8b2b733424243760fe426a4b54908632110a66c2f6591eabd3345e3e4eb98fa6e264bf09efe12ee50f8f54e9f77b1"
    "e355f6c50544e23fb1433ddf73be84d879de7c0046dc4996d9e773f4bc9efe5738829adb26c81b37c93a1b270b20329d"
    "658675fc6ea534e0810a4432826bf58c941efb65d57a338bbd2e26640f89ffbc1a858efcb8550ee3a5e1998bd177e93a"
    "7363c344fe6b199ee5d02e82d522c4feba15452f80288a821a579116ec6dad2b3b310da903401aa62100ab5d1a36553e"
    "06203b33890cc9b832f79ef80560ccb9a39ce767967ed628c6ad573cb116dbefefd75499da96bd68a8a97b928a8bbc10"
    "3b6621fcde2beca1231d206be6cd9ec7aff6f6c94fcd7204ed3455c68c83f4a41da4af2b74ef5c53f1d8ac70bdcb7ed1"
    "85ce81bd84359d44254d95629e9855a94a7c1958d1f8ada5d0532ed8a5aa3fb2d17ba70eb6248e594e1a2297acbbb39d"
    "502f1a8c6eb6f1ce22b3de1a1f40cc24554119a831a9aad6079cad88425de6bde1a9187ebb6092cf67bf2b13fd65f270"
    "88d78b7e883c8759d2c4f5c65adb7553878ad575f9fad878e80a0c9ba63bcbcc2732e69485bbc9c90bfbd62481d9089b"
    "eccf80cfe2df16a2cf65bd92dd597b0707e0917af48bbb75fed413d238f5555a7a569d80c3414a8d0859dc65a46128ba"
    "b27af87a71314f318c782b23ebfe808b82b0ce26401d2e22f04d83d1255dc51addd3b75a2b1ae0784504df543af8969b"
    "e3ea7082ff7fc9888c144da2af58429ec96031dbcad3dad9af0dcbaaaf268cb8fcffead94f3c7ca495e056a9b47acdb7"
    "51fb73e666c6c655ade8297297d07ad1ba5e43f1bca32301651339e22904cc8c42f58c30c04aafdb038dda0847dd988d"
    "cda6f3bfd15c4b4c4525004aa06eeff8ca61783aacec57fb3d1f92b0fe2fd1a85f6724517b65e614ad6808d6f6ee34df"
    "f7310fdc82aebfd904b01e1dc54b2927094b2db68d6f903b68401adebf5a7e08d78ff4ef5d63653a65040cf9bfd4aca7"
    "984a74d37145986780fc0b16ac451649de6188a7dbdf191f64b5fc5e2ab47b57f7f7276cd419c17a3ca8e1b939ae49e4"
    "88acba6b965610b5480109c8b17b80e1b7b750dfc7598d5d5011fd2dcc5600a32ef5b52a1ecc820e308aa342721aac09"
    "43bf6686b64b2579376504ccc493d97e6aed3fb0f9cd71a43dd497f01f17c0e2cb3797aa2a2f256656168e6c496afc5f"
    "b93246f6b1116398a346f1a641f3b041e989f7914f90cc2c7fff357876e506b50d334ba77c225bc307ba537152f3f161"
    "0e4eafe595f6d9d90d11faa933a15ef1369546868a7f3a45a96768d40fd9d03412c091c6315cf4fde7cb68606937380d"
    "b2eaaa707b4c4185c32eddcdd306705e4dc1ffc872eeee475a64dfac86aba41c0618983f8741c5ef68d3a101e8a3b8ca"
    "c60c905c15fc910840b94c00a0b9d0";

// One RFC 8032 case as hex text: a 32-byte public key, the message and a 64-byte signature,
// decoded by unhex where used.
struct Vector {
    const char* name;
    const char* key;
    const char* message;
    const char* signature;
};

// Messages of 0, 1, 2 and 1023 bytes, so both the empty message and a long one are covered.
const Vector kRfcVectors[] = {
    {"TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
     "24655141438e7a100b"},
    {"TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
     "eeb00d291612bb0c00"},
    {"TEST 3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed2"
     "8dc027beceea1ec40a"},
    {"TEST 1024", "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e", kMessage1024,
     "0aab4c900501b3e24d7cdf4663326a3a87df5e4843b2cbdb67cbf6e460fec350aa5371b1508f9f4528ecea23c436d94b5e8fcd4f681e30"
     "a6ac00a9704a188a03"},
};

// Passes the three strings as byte views to the verifier under test, in the order key, signature,
// message.
bool verifies(const std::string& key, const std::string& sig, const std::string& message) {
    return verify_ed25519(as_bytes(key), as_bytes(sig), as_bytes(message));
}

// Each vector verifies; one changed bit in R, S, the message or the key, and
// S + L for S, each make it fail.
TEST(UpdateEd25519, RfcVectorsAndTheirChanges) {
    for (const Vector& v : kRfcVectors) {
        const std::string key = unhex(v.key);
        const std::string message = unhex(v.message);
        const std::string sig = unhex(v.signature);
        EXPECT_TRUE(verifies(key, sig, message)) << v.name;
        // An empty message has no bit to flip, so it becomes one zero byte instead; otherwise bit
        // 3 of the middle byte changes, e.g. byte 1 of TEST 3's two-byte message.
        const std::string other_message = message.empty() ? std::string(1, '\0') : flip(message, message.size() / 2, 3);
        struct Case {
            const char* what;
            std::string key, sig, message;
        };
        // R is signature bytes 0 to 31 and S is bytes 32 to 63. So byte 31 bit 6 is R's bit 254,
        // byte 31 bit 7 is the x sign bit, and byte 63 bit 3 is S's bit 251.
        const Case cases[] = {
            {"R bit 0", key, flip(sig, 0), message},
            {"R bit 254", key, flip(sig, 31, 6), message},
            {"R sign bit", key, flip(sig, 31, 7), message},
            {"S bit 0", key, flip(sig, 32), message},
            {"S bit 251", key, flip(sig, 63, 3), message},
            {"message", key, sig, other_message},
            {"key bit 0", flip(key, 0), sig, message},
            {"key sign bit", flip(key, 31, 7), sig, message},
            {"S + L", key, s_plus_order(sig), message},
        };
        // Each case changes exactly one thing from a signature that verified just above, so a pass
        // here means the verifier ignored that change.
        for (const Case& c : cases) EXPECT_FALSE(verifies(c.key, c.sig, c.message)) << v.name << ": " << c.what;
    }
}

// With the neutral point as the key, [k]A vanishes whatever k is, so R = B
// with S = 1 verifies; any encoding that must not decode then shows itself
// as a refusal rather than a failed equation.
TEST(UpdateEd25519, EncodingsThatMustNotDecode) {
    const std::string neutral = unhex("0100000000000000000000000000000000000000000000000000000000000000");
    const std::string base = unhex("5866666666666666666666666666666666666666666666666666666666666666");
    const std::string one = unhex("0100000000000000000000000000000000000000000000000000000000000000");
    const std::string message = "any message";
    // Checked first, so that each case below, differing from this one in a single encoding, fails
    // only because that encoding is refused.
    ASSERT_TRUE(verifies(neutral, base + one, message));
    struct Case {
        const char* what;
        std::string key, sig;
    };
    // Key cases keep the baseline signature and signature cases keep the neutral key, so only one
    // encoding differs from the baseline at a time.
    const Case cases[] = {
        // y = 1 again, but x = 0 with the sign bit set.
        {"key x = 0 with sign bit", unhex("0100000000000000000000000000000000000000000000000000000000000080"),
         base + one},
        // y = p + 1, the neutral point's y not reduced.
        {"key y >= p", unhex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"), base + one},
        // y = 2 + 17 * 2^248: (y^2 - 1) / (d y^2 + 1) has no square root.
        {"key not a point", unhex("0200000000000000000000000000000000000000000000000000000000000011"), base + one},
        {"R y >= p", neutral, unhex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f") + one},
        {"S = 1 + L", neutral, s_plus_order(base + one)},
        {"key too short", neutral.substr(1), base + one},
        {"signature too long", neutral, base + one + "x"},
    };
    for (const Case& c : cases) EXPECT_FALSE(verifies(c.key, c.sig, message)) << c.what;
}

// libgcrypt's own verifier (it takes short messages only) as the reference.
bool library_verifies(const std::string& key, const std::string& sig, const std::string& message) {
    // Builds libgcrypt S-expressions for the key, the R and S halves and the message, and reports
    // whether gcry_pk_verify returns zero; %b reads 32 and 64 bytes, so the key and signature must
    // be at least that long.
    gcry_sexp_t k = nullptr, s = nullptr, d = nullptr;
    static const char kNothing = 0;
    gcry_sexp_build(&k, nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))", 32, key.data());
    gcry_sexp_build(&s, nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, sig.data(), 32, sig.data() + 32);
    gcry_sexp_build(&d, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))", int(message.size()),
                    message.empty() ? &kNothing : message.data());
    const bool ok = gcry_pk_verify(s, d, k) == 0;
    gcry_sexp_release(k);
    gcry_sexp_release(s);
    gcry_sexp_release(d);
    return ok;
}

TEST(UpdateEd25519, AgreesWithLibgcryptOnShortMessages) {
    // A fixed seed makes every run draw the same message lengths, contents and bit positions.
    std::mt19937 random(8032);
    for (int round = 0; round < 3; ++round) {
        // Each round makes a fresh key pair, so the 100 messages are checked under three different
        // keys.
        const testing::TestKey key;
        const auto public_key = decode_base64(key.public_text());
        ASSERT_TRUE(public_key);
        const std::string pub(public_key->begin(), public_key->end());
        for (int i = 0; i < 100; ++i) {
            // Lengths run from 0 to 299 bytes, short enough for key.sign and library_verifies.
            std::string message(random() % 300, '\0');
            for (char& c : message) c = char(random());
            const std::string sig = key.sign(message);
            ASSERT_TRUE(verifies(pub, sig, message)) << round << "/" << i;
            EXPECT_TRUE(library_verifies(pub, sig, message));
            // A changed message or S (below L still), in turn: both refuse.
            std::string other = message, other_sig = sig;
            // Even rounds append one random byte to the message. Odd rounds flip a random bit 0 to
            // 7 in one of S's bytes 0 to 30, leaving its top byte alone.
            if (i % 2 == 0) {
                other += char(random());
            } else {
                other_sig = flip(sig, 32 + random() % 31, int(random() % 8));
            }
            // The check is agreement: the verifier under test must decide the changed pair the
            // same way libgcrypt does.
            EXPECT_EQ(verifies(pub, other_sig, other), library_verifies(pub, other_sig, other)) << round << "/" << i;
        }
    }
}

// Installer-sized messages, signed by openssl: 1 MiB and the largest
// installer (32 MiB); one byte changed fails.
TEST(UpdateEd25519, LargeMessagesSignedByOpenssl) {
    namespace fs = std::filesystem;
    // The process id in the directory name keeps concurrent runs from sharing files.
    const fs::path dir = fs::path(::testing::TempDir()) / ("ed25519-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Runs a shell command with its error output discarded and counts only exit status 0 as
    // success, so a failing or absent openssl trips the ASSERTs below.
    const auto run = [](const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; };
    const auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string key_file = (dir / "key.pem").string();
    ASSERT_TRUE(run("openssl genpkey -algorithm ed25519 -out '" + key_file + "'"));
    ASSERT_TRUE(run("openssl pkey -in '" + key_file + "' -pubout -outform DER -out '" + (dir / "pub.der").string() + "'"));
    const std::string der = read(dir / "pub.der");
    ASSERT_GE(der.size(), 32u);
    // An Ed25519 public key in DER form ends with the raw 32-byte key, so its last 32 bytes are
    // what the verifier takes.
    const std::string pub = der.substr(der.size() - 32);
    for (const size_t size : {size_t(1) << 20, size_t(32) << 20}) {
        std::string message(size, '\0');
        // A linear congruential sequence seeded with the size fills the message with the top byte
        // of each 32-bit state. This makes the two messages differ and needs no stored data.
        uint32_t x = uint32_t(size);
        for (char& c : message) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        const fs::path in = dir / "message.bin";
        std::ofstream(in, std::ios::binary).write(message.data(), std::streamsize(message.size()));
        const fs::path sig_file = dir / "message.sig";
        ASSERT_TRUE(run("openssl pkeyutl -sign -rawin -inkey '" + key_file + "' -in '" + in.string() + "' -out '" +
                        sig_file.string() + "'"));
        const std::string sig = read(sig_file);
        // A 64-byte file is R followed by S, the layout verify_ed25519 takes.
        ASSERT_EQ(sig.size(), 64u);
        EXPECT_TRUE(verifies(pub, sig, message)) << size;
        // Adds one to the byte 12345 from the end, after which the unchanged signature must fail.
        message[size - 12345] = char(message[size - 12345] + 1);
        EXPECT_FALSE(verifies(pub, sig, message)) << size;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane::update
