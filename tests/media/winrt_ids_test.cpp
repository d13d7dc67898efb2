// The parameterised interface ids derive from their type signatures by the
// Windows Runtime's rule: SHA-1 over the namespace id and the signature,
// then the version (5) and variant bits.
#include "media/winrt_ids.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvane::media::winrt_ids {
namespace {

Guid derive(std::string_view signature) {
    static const uint8_t kNamespace[16] = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                           0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};
    std::vector<uint8_t> input(kNamespace, kNamespace + 16);
    input.insert(input.end(), signature.begin(), signature.end());
    uint8_t h[20];
    gcry_md_hash_buffer(GCRY_MD_SHA1, h, input.data(), input.size());
    h[6] = static_cast<uint8_t>((h[6] & 0x0F) | 0x50);
    h[8] = static_cast<uint8_t>((h[8] & 0x3F) | 0x80);
    Guid g;
    g.data1 = uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
    g.data2 = static_cast<uint16_t>(h[4] << 8 | h[5]);
    g.data3 = static_cast<uint16_t>(h[6] << 8 | h[7]);
    for (int i = 0; i < 8; ++i) g.data4[size_t(i)] = h[8 + i];
    return g;
}

TEST(WinrtIds, KnownAnswer) {
    // IAsyncOperation<Boolean> is cdb5efb3-5788-509d-9be1-71ccb8a3362a.
    const Guid g = derive("pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};b1)");
    EXPECT_EQ(g, (Guid{0xcdb5efb3, 0x5788, 0x509d, {0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a}}));
}

TEST(WinrtIds, EveryParameterisedIdFollowsFromItsSignature) {
    for (const Derived& d : kDerived) EXPECT_EQ(derive(d.signature), d.id) << d.signature;
}

}  // namespace
}  // namespace halvane::media::winrt_ids
