/*
 * Fixed Windows Runtime interface ids, written as Guid constants and compared field by field.
 * Plain ids are literals. Each parameterised id is paired with a signature string, which the
 * preprocessor assembles by joining the string literals of the macros below. The macros are
 * undefined again so they do not leak into files that include this header. kDerived collects every
 * Derived entry so that one loop can check each id against its signature.
 */
#pragma once
// Interface ids of the Windows Runtime types the media broker uses. The
// parameterised ones (asynchronous operations, their completion handlers and
// the session list) are derived from their type signatures by the Windows
// Runtime's rule (a name-based UUID, version 5, in the namespace
// 11f47ad5-7b73-42c0-abae-878b1e16adee); the signatures are kept beside them
// so a test can derive them again.

#include <array>
#include <cstdint>
#include <string_view>

namespace halvane::media::winrt_ids {

// The fields follow the GUID layout, but nothing relies on matching memory layout: to_iid in
// winrt_win.cpp copies them one by one into an IID.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};
    // The defaulted comparison compares data1, data2 and data3, and then all eight data4 bytes in
    // order.
    friend bool operator==(const Guid&, const Guid&) = default;
};

// Plain interfaces.
inline constexpr Guid kAsyncInfo{0x00000036, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// DoneHandler answers QueryInterface for this id as well as for IUnknown and its own handler id.
// Under the COM agile-object convention, the runtime may then call the handler from any thread
// without a proxy.
inline constexpr Guid kAgileObject{0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
inline constexpr Guid kManagerStatics{0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
inline constexpr Guid kManager{0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
inline constexpr Guid kSession{0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
inline constexpr Guid kMediaProperties{0x68856cf6, 0xadb4, 0x54b2, {0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac, 0xb6}};
inline constexpr Guid kPlaybackInfo{0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
inline constexpr Guid kTimelineProperties{0xede34136, 0x6f25, 0x588d, {0x8e, 0xcf, 0xea, 0x5b, 0x67, 0x35, 0xaa, 0xa5}};
inline constexpr Guid kRandomAccessStream{0x905a0fe1, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr Guid kInputStream{0x905a0fe2, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr Guid kDataReader{0xe2b50029, 0xb4c1, 0x4314, {0xa4, 0xb8, 0xfb, 0x81, 0x3a, 0x2f, 0x27, 0x5e}};
inline constexpr Guid kDataReaderFactory{0xd7527847, 0x57da, 0x4e15, {0x91, 0x4c, 0x06, 0x80, 0x66, 0x99, 0xa0, 0x98}};

// Parameterised interfaces: the id and the signature it is derived from.
struct Derived {
    Guid id;
    // Always a view of a string literal, so it is valid for the whole program and can live in
    // constexpr data.
    std::string_view signature;
};

// Each macro expands to a string literal, so adjacent literals join at compile time into one
// signature.
#define HALVANE_ASYNC_OP "{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}"
#define HALVANE_ASYNC_DONE "{fcdcf02c-e5d8-4478-915a-4d90b74b83a5}"
#define HALVANE_VECTOR_VIEW "{bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}"
// The braced id inside each rc(...) entry is the same id as the matching plain constant above
// (kManager, kMediaProperties, kSession). If one changes, the other must change with it.
#define HALVANE_MANAGER_RC \
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;{cace8eac-e86e-504a-ab31-5ff8ff1bce49})"
#define HALVANE_PROPERTIES_RC \
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionMediaProperties;{68856cf6-adb4-54b2-ac16-05837907acb6})"
#define HALVANE_SESSION_RC \
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;{7148c835-9b14-5ae2-ab85-dc9b1c14e1a8})"
// IRandomAccessStreamWithContentType
#define HALVANE_STREAM_TYPE "{cc254827-4b3d-438f-9232-10c76bc7e038}"

// Every operation id has a matching ...Done id. Callers pass the Done id to await_operation as
// done_iid, and DoneHandler reports it from QueryInterface.
inline constexpr Derived kAsyncBool{{0xcdb5efb3, 0x5788, 0x509d, {0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a}},
                                    "pinterface(" HALVANE_ASYNC_OP ";b1)"};
inline constexpr Derived kAsyncBoolDone{{0xc1d3d1a2, 0xae17, 0x5a5f, {0xb5, 0xa2, 0xbd, 0xcc, 0x88, 0x44, 0x88, 0x9a}},
                                        "pinterface(" HALVANE_ASYNC_DONE ";b1)"};
inline constexpr Derived kAsyncManager{{0x3eec115e, 0x7346, 0x5c27, {0x8c, 0x5f, 0xda, 0x78, 0x51, 0x4a, 0x27, 0x7b}},
                                       "pinterface(" HALVANE_ASYNC_OP ";" HALVANE_MANAGER_RC ")"};
inline constexpr Derived kAsyncManagerDone{{0x10f0074e, 0x923d, 0x5510, {0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54, 0xca, 0x0e}},
                                           "pinterface(" HALVANE_ASYNC_DONE ";" HALVANE_MANAGER_RC ")"};
inline constexpr Derived kAsyncProperties{{0xb185e6f3, 0xe0d8, 0x51cb, {0x91, 0x3f, 0xc9, 0x8d, 0x48, 0xc9, 0x3c, 0x46}},
                                          "pinterface(" HALVANE_ASYNC_OP ";" HALVANE_PROPERTIES_RC ")"};
inline constexpr Derived kAsyncPropertiesDone{{0x84593a3d, 0x951a, 0x55b6, {0x83, 0x53, 0x52, 0x05, 0xe5, 0x77, 0x79, 0x7b}},
                                              "pinterface(" HALVANE_ASYNC_DONE ";" HALVANE_PROPERTIES_RC ")"};
inline constexpr Derived kAsyncStream{{0xc4a57c5e, 0x32b0, 0x55b3, {0xad, 0x13, 0xce, 0x1c, 0x23, 0x04, 0x1e, 0xd6}},
                                      "pinterface(" HALVANE_ASYNC_OP ";" HALVANE_STREAM_TYPE ")"};
inline constexpr Derived kAsyncStreamDone{{0x3dddecf4, 0x1d39, 0x58e8, {0x83, 0xb1, 0xdb, 0xed, 0x54, 0x1c, 0x7f, 0x35}},
                                          "pinterface(" HALVANE_ASYNC_DONE ";" HALVANE_STREAM_TYPE ")"};
inline constexpr Derived kAsyncUInt32{{0xef60385f, 0xbe78, 0x584b, {0xaa, 0xef, 0x78, 0x29, 0xad, 0xa2, 0xb0, 0xde}},
                                      "pinterface(" HALVANE_ASYNC_OP ";u4)"};
inline constexpr Derived kAsyncUInt32Done{{0x9343b6e7, 0xe3d2, 0x5e4a, {0xab, 0x2d, 0x2b, 0xce, 0x49, 0x19, 0xa6, 0xa4}},
                                          "pinterface(" HALVANE_ASYNC_DONE ";u4)"};
// The session list is the only entry built on the vector-view interface rather than on an
// asynchronous operation.
inline constexpr Derived kSessionList{{0x9b2672da, 0x5088, 0x5a1d, {0xac, 0xd9, 0xa3, 0xfc, 0x5e, 0xf1, 0xcf, 0xa4}},
                                      "pinterface(" HALVANE_VECTOR_VIEW ";" HALVANE_SESSION_RC ")"};

#undef HALVANE_ASYNC_OP
#undef HALVANE_ASYNC_DONE
#undef HALVANE_VECTOR_VIEW
#undef HALVANE_MANAGER_RC
#undef HALVANE_PROPERTIES_RC
#undef HALVANE_SESSION_RC
#undef HALVANE_STREAM_TYPE

// A new parameterised id must be added here, and the count raised with it. Otherwise a check that
// walks kDerived will not see the new id.
inline constexpr std::array<Derived, 11> kDerived = {
    kAsyncBool,       kAsyncBoolDone,       kAsyncManager,     kAsyncManagerDone,
    kAsyncProperties, kAsyncPropertiesDone, kAsyncStream,      kAsyncStreamDone,
    kAsyncUInt32,     kAsyncUInt32Done,     kSessionList};

}  // namespace halvane::media::winrt_ids
