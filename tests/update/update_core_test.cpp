// Versions, strict base64, Ed25519 verification (a key made
// in the test and RFC 8032's first vector) and the signed manifest's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/base64.h"
#include "update/manifest.h"
#include "update/signature.h"
#include "update/update_types.h"
#include "update/test_signing.h"

namespace halvane::update {
namespace {

using testing::encode_base64;
using testing::payload_text;
using testing::signed_manifest;
using testing::TestKey;

// Same hex reading as the Ed25519 test: pairs of digits to bytes, with an odd last digit ignored.
std::string hex_bytes(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// y = 2 + 17 * 2^248 (little-endian): (y^2 - 1) / (d y^2 + 1) has no square
// root modulo 2^255 - 19, so no x.
std::string not_a_point() {
    std::string y(32, '\0');
    y[0] = 2;
    y[31] = 0x11;
    return y;
}

// Accepted texts have exactly three dot-separated parts of ASCII digits, with no sign, space or
// leading zero except a lone 0, and each part fits in 32 unsigned bits: 4294967295 parses,
// 4294967296 does not.
TEST(UpdateVersion, TextRule) {
    struct Case {
        const char* text;
        std::optional<Version> want;
    };
    const Case cases[] = {
        {"0.2.8", Version{0, 2, 8}},
        {"10.0.4294967295", Version{10, 0, 4294967295u}},
        {"0.0.0", Version{0, 0, 0}},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.02.3", std::nullopt},
        {"01.2.3", std::nullopt},
        {"+1.2.3", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"1.2.3a", std::nullopt},
        {"1.2. 3", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.", std::nullopt},
        {"", std::nullopt},
        {"1.2.4294967296", std::nullopt},
        {"1.2.99999999999999999999", std::nullopt},
        {"１.2.3", std::nullopt},  // a full-width digit
    };
    for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
}

// Against installed 0.2.8, only a strictly newer offer is Available and the same version is
// UpToDate. 0.10.0 counts as newer because parts compare as numbers, not as text.
TEST(UpdateVersion, ComparisonOffersOnlyNewer) {
    struct Case {
        const char* offered;
        bool available;
    };
    const Case cases[] = {
        {"0.2.8", false}, {"0.2.9", true}, {"0.3.0", true}, {"1.0.0", true},
        {"0.1.99", false}, {"0.2.7", false}, {"0.10.0", true},
    };
    for (const Case& c : cases) {
        const UpdateEvent e = compare_versions(UpdateInfo{c.offered, 1, {}}, "0.2.8");
        // Each result must be exactly one of Available or UpToDate.
        EXPECT_EQ(std::holds_alternative<Available>(e), c.available) << c.offered;
        EXPECT_EQ(std::holds_alternative<UpToDate>(e), !c.available) << c.offered;
    }
}

TEST(UpdateBase64, StrictStandardAlphabet) {
    // The empty text decodes to an empty vector, not a refusal.
    EXPECT_EQ(decode_base64(""), std::vector<uint8_t>{});
    EXPECT_EQ(decode_base64("TWFu"), (std::vector<uint8_t>{'M', 'a', 'n'}));
    EXPECT_EQ(decode_base64("TWE="), (std::vector<uint8_t>{'M', 'a'}));
    EXPECT_EQ(decode_base64("TQ=="), (std::vector<uint8_t>{'M'}));
    EXPECT_EQ(decode_base64("+/+/"), (std::vector<uint8_t>{0xFB, 0xFF, 0xBF}));
    // Refused: missing or extra padding, padding inside the text, whitespace, the URL-safe - and
    // _, and "TR==", whose last character has nonzero bits beyond the one encoded byte.
    for (const char* bad : {"TWE", "TQ", "TQ=", "TQ===", "T===", "TW=u", "TWFu\n", " TWFu", "TW-_", "TR==",
                            "TWF=TWFu", "====", "TWFu===="}) {
        EXPECT_FALSE(decode_base64(bad)) << bad;
    }
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s += char(i);
        return s;
    }();
    // Suffixes of 256 down to 250 bytes hit each length mod 3 more than once, so every padding
    // form encode_base64 makes must read back; e.g. 256 bytes leaves a 1-byte rest ending in "==".
    for (size_t n = 0; n < 7; ++n) {
        const auto back = decode_base64(encode_base64(all.substr(n)));
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(back->begin(), back->end()), all.substr(n));
    }
}

TEST(UpdateSignature, Rfc8032FirstVector) {
    const std::string key = hex_bytes("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const std::string sig = hex_bytes(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
        "24655141438e7a100b");
    // The empty message is a default-constructed span.
    EXPECT_TRUE(verify_ed25519(as_bytes(key), as_bytes(sig), {}));
    // One bit anywhere breaks it; so does a message where there was none.
    std::string flipped = sig;
    // Byte 40 lies in S, which is bytes 32 to 63.
    flipped[40] = char(flipped[40] ^ 1);
    EXPECT_FALSE(verify_ed25519(as_bytes(key), as_bytes(flipped), {}));
    EXPECT_FALSE(verify_ed25519(as_bytes(key), as_bytes(sig), as_bytes("x")));
}

TEST(UpdateSignature, KeyMadeInTheTestAndMalformedInputs) {
    const TestKey key;
    const auto public_key = decode_public_key(key.public_text());
    ASSERT_TRUE(public_key);
    const std::string message = "installer bytes";
    const std::string sig = key.sign(message);
    EXPECT_TRUE(verify_ed25519(*public_key, as_bytes(sig), as_bytes(message)));
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(sig), as_bytes("installer bytez")));
    // 63- and 65-byte signatures, and below a 31-byte key, must each be refused on length alone.
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(sig.substr(0, 63)), as_bytes(message)));
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(sig + "x"), as_bytes(message)));
    EXPECT_FALSE(verify_ed25519(std::span(*public_key).first(31), as_bytes(sig), as_bytes(message)));
    // No x on the curve for this y: a mismatch.
    EXPECT_FALSE(verify_ed25519(as_bytes(not_a_point()), as_bytes(sig), as_bytes(message)));
    // Long messages are hashed as a stream: the longest libgcrypt can sign
    // verifies, and a wrong signature over a longer one is a mismatch, not
    // the end of the process.
    const std::string longest(65000, 'm');
    // 65000 bytes goes through key.sign, not sign_long, so libgcrypt signs it itself.
    EXPECT_TRUE(verify_ed25519(*public_key, as_bytes(key.sign(longest)), as_bytes(longest)));
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(sig), as_bytes(std::string(65001, 'm'))));
    // 32 MiB is also the largest size SizeRule accepts.
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(sig), as_bytes(std::string(32u << 20, 'm'))));
    // An all-0xFF "s" is not reduced modulo the group order.
    std::string big_s = sig.substr(0, 32) + std::string(32, '\xFF');
    EXPECT_FALSE(verify_ed25519(*public_key, as_bytes(big_s), as_bytes(message)));
}

// Each test gets its own fresh key_, and read checks bodies against key_'s public text, so a
// manifest signed here verifies unless the test alters it.
class UpdateManifest : public ::testing::Test {
protected:
    std::string installer_sig() const { return key_.sign_text("the installer"); }
    ManifestResult read(const std::string& body) const { return read_manifest(body, key_.public_text()); }
    ManifestResult read_payload(const std::string& payload) const { return read(signed_manifest(key_, payload)); }
    // A failure must leave info empty and carry exactly the expected error.
    static void expect_error(const ManifestResult& r, UpdateError e, const std::string& what) {
        EXPECT_FALSE(r.info) << what;
        EXPECT_EQ(r.error, e) << what;
    }

    TestKey key_;
};

TEST_F(UpdateManifest, ReadsTheSignedPayload) {
    const std::string sig = installer_sig();
    const ManifestResult r = read_payload(payload_text("0.3.1", 1234, sig) );
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->version, "0.3.1");
    EXPECT_EQ(r.info->size, 1234u);
    // The decoded installer signature is 64 bytes, and encoding it again must give back the
    // original text.
    EXPECT_EQ(encode_base64(testing::bytes_of(r.info->installer_signature.data(), 64)), sig);
    // Unknown members of either object are ignored; escapes in the payload
    // string are undone before the bytes are checked.
    const std::string payload = R"({"version":"0.3.1","size":5,"installerSignature":")" + sig +
                                R"(","notes":"caf\u00e9 \"new\""})";
    const std::string body = nlohmann::json{{"payload", payload}, {"signature", key_.sign_text(payload)},
                                            {"extra", 1}}.dump();
    // Confirms the dumped body contains an escaped quote, so the reader must undo JSON escapes to
    // recover the exact payload bytes that were signed.
    ASSERT_NE(body.find("\\\""), std::string::npos);
    EXPECT_TRUE(read(body).info);
}

TEST_F(UpdateManifest, SizeRule) {
    const std::string sig = installer_sig();
    const auto with_size = [&](const std::string& size) {
        return read_payload(R"({"version":"1.0.0","size":)" + size + R"(,"installerSignature":")" + sig + "\"}");
    };
    // 33554432 (32 MiB) is the largest size accepted, and 1 is the smallest.
    ASSERT_TRUE(with_size("33554432").info);
    EXPECT_EQ(with_size("33554432").info->size, 33554432u);
    EXPECT_TRUE(with_size("1").info);
    // Zero, negatives, fractions, exponents, 33554433, -0, a quoted number, null and a value past
    // 64 bits are each InvalidInfo.
    for (const char* bad : {"0", "-1", "1.0", "1e3", "33554433", "-0", "\"5\"", "null", "18446744073709551616"}) {
        expect_error(with_size(bad), UpdateError::InvalidInfo, bad);
    }
}

TEST_F(UpdateManifest, MissingOrMistypedMembers) {
    const std::string sig = installer_sig();
    const std::string good_payload = payload_text("1.0.0", 10, sig);
    const std::string good_sig = key_.sign_text(good_payload);
    const auto body = [](const nlohmann::json& j) { return j.dump(); };
    // A well-signed manifest with another member whose string is not UTF-8.
    std::string not_utf8 = body({{"payload", good_payload}, {"signature", good_sig}});
    // Inserts the extra member just before the closing brace, leaving payload and signature
    // untouched, so only the bad UTF-8 can cause the refusal.
    not_utf8.insert(not_utf8.size() - 1, ",\"note\":\"\xC3\x28\"");
    struct Case {
        std::string body;
        UpdateError error;
        const char* what;
    };
    // The split the cases expect: a body of the wrong JSON shape, or a signed payload that breaks
    // the version, size or member rules, is InvalidInfo. A signature that is not base64, is not 64
    // bytes or does not match, and an installer signature of the wrong length, are BadSignature.
    const std::vector<Case> cases = {
        {"", UpdateError::InvalidInfo, "empty body"},
        {"{\"payload\":", UpdateError::InvalidInfo, "cut short"},
        {"[1]", UpdateError::InvalidInfo, "an array"},
        {not_utf8, UpdateError::InvalidInfo, "a string that is not UTF-8"},
        {body({{"signature", good_sig}}), UpdateError::InvalidInfo, "no payload"},
        {body({{"payload", good_payload}}), UpdateError::InvalidInfo, "no signature"},
        {body({{"payload", nlohmann::json::parse(good_payload)}, {"signature", good_sig}}), UpdateError::InvalidInfo,
         "payload an object"},
        {body({{"payload", good_payload}, {"signature", 5}}), UpdateError::InvalidInfo, "signature a number"},
        {body({{"payload", good_payload}, {"signature", "not base64!"}}), UpdateError::BadSignature,
         "signature not base64"},
        {body({{"payload", good_payload}, {"signature", encode_base64(key_.sign(good_payload).substr(0, 63))}}),
         UpdateError::BadSignature, "63-byte signature"},
        {body({{"payload", good_payload}, {"signature", encode_base64(key_.sign(good_payload) + "x")}}),
         UpdateError::BadSignature, "65-byte signature"},
        {body({{"payload", good_payload + " "}, {"signature", good_sig}}), UpdateError::BadSignature,
         "one extra space"},
        {body({{"payload", good_payload}, {"signature", TestKey().sign_text(good_payload)}}),
         UpdateError::BadSignature, "another key"},
        {signed_manifest(key_, "not json"), UpdateError::InvalidInfo, "payload not JSON"},
        {signed_manifest(key_, "[]"), UpdateError::InvalidInfo, "payload an array"},
        {signed_manifest(key_, R"({"size":10,"installerSignature":")" + sig + "\"}"), UpdateError::InvalidInfo,
         "no version"},
        {signed_manifest(key_, R"({"version":1,"size":10,"installerSignature":")" + sig + "\"}"),
         UpdateError::InvalidInfo, "version a number"},
        {signed_manifest(key_, payload_text("1.0", 10, sig)), UpdateError::InvalidInfo, "two-part version"},
        {signed_manifest(key_, payload_text("1.0.0.0", 10, sig)), UpdateError::InvalidInfo, "four-part version"},
        {signed_manifest(key_, payload_text("1.00.0", 10, sig)), UpdateError::InvalidInfo, "leading zero"},
        {signed_manifest(key_, payload_text("v1.0.0", 10, sig)), UpdateError::InvalidInfo, "non-digit"},
        {signed_manifest(key_, R"({"version":"1.0.0","installerSignature":")" + sig + "\"}"),
         UpdateError::InvalidInfo, "no size"},
        {signed_manifest(key_, R"({"version":"1.0.0","size":10})"), UpdateError::InvalidInfo,
         "no installerSignature"},
        {signed_manifest(key_, R"({"version":"1.0.0","size":10,"installerSignature":7})"), UpdateError::InvalidInfo,
         "installerSignature a number"},
        {signed_manifest(key_, payload_text("1.0.0", 10, encode_base64(std::string(63, 'a')))),
         UpdateError::BadSignature, "63-byte installer signature"},
        {signed_manifest(key_, payload_text("1.0.0", 10, encode_base64(std::string(65, 'a')))),
         UpdateError::BadSignature, "65-byte installer signature"},
    };
    for (const Case& c : cases) expect_error(read(c.body), c.error, c.what);
}

TEST_F(UpdateManifest, BadKeyTextIsASignatureMismatch) {
    const std::string body = signed_manifest(key_, payload_text("1.0.0", 10, installer_sig()));
    // Empty, non-base64, 31-byte and 33-byte key texts each give BadSignature, even with a
    // correctly signed body.
    for (const std::string& k : {std::string(""), std::string(44, '!'), encode_base64(std::string(31, 'k')),
                                 encode_base64(std::string(33, 'k'))}) {
        expect_error(read_manifest(body, k), UpdateError::BadSignature, k);
    }
    // A key of the right length that is not a curve point.
    expect_error(read_manifest(body, encode_base64(not_a_point())), UpdateError::BadSignature, "not a point");
    // The key is checked before the body: a broken body with a bad key is 2.
    expect_error(read_manifest("nonsense", ""), UpdateError::BadSignature, "key first");
}

TEST(UpdateInstallerFile, DropDeletesUnlessKept) {
    // Static, so the captureless lambda can record paths.
    static std::vector<std::string> removed;
    removed.clear();
    const FileRemover remover = [](const std::string& p) { removed.push_back(p); };
    struct Held final : HeldFile {
        bool* closed;
        explicit Held(bool* c) : closed(c) {}
        ~Held() override { *closed = true; }
    };
    bool closed = false;
    {
        InstallerFile f("a.exe", remover);
        f.hold(std::make_unique<Held>(&closed));
        // The move hands both the path and the held file to moved; nothing is removed until the
        // scope ends, and then only once.
        InstallerFile moved = std::move(f);
        EXPECT_TRUE(removed.empty());
    }
    // Dropping the file destroys what it held, which runs Held's destructor.
    EXPECT_TRUE(closed);
    EXPECT_EQ(removed, std::vector<std::string>{"a.exe"});
    {
        InstallerFile kept("b.exe", remover);
        // set_keep stops b.exe from being removed when it goes out of scope.
        kept.set_keep();
    }
    EXPECT_EQ(removed.size(), 1u);
    {
        InstallerFile a("c.exe", remover);
        // Assigning over a file removes the replaced path at once, before the scope ends.
        a = InstallerFile("d.exe", remover);  // the replaced one goes
        EXPECT_EQ(removed.back(), "c.exe");
    }
    EXPECT_EQ(removed.back(), "d.exe");
}

}  // namespace
}  // namespace halvane::update
