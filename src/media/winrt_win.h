#pragma once
// The few Windows Runtime pieces the media broker calls, declared by hand
// over the ABI: the runtime functions of combase.dll (loaded on first use),
// an owned HSTRING, the interfaces with their methods in vtable order, and
// await_operation, which waits for an asynchronous operation on a worker
// thread. Only *_win.cpp files include this header.

#include <windows.h>
#include <unknwn.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/handles_win.h"
#include "media/winrt_ids.h"

namespace halvane::media::winrt {

using HStringHandle = void*;

// RO_INIT_MULTITHREADED
inline constexpr int kRoInitMultithreaded = 1;

struct Combase {
    HRESULT(WINAPI* RoInitialize)(int) = nullptr;
    void(WINAPI* RoUninitialize)() = nullptr;
    HRESULT(WINAPI* RoGetActivationFactory)(HStringHandle, REFIID, void**) = nullptr;
    HRESULT(WINAPI* WindowsCreateString)(const wchar_t*, UINT32, HStringHandle*) = nullptr;
    HRESULT(WINAPI* WindowsDeleteString)(HStringHandle) = nullptr;
    const wchar_t*(WINAPI* WindowsGetStringRawBuffer)(HStringHandle, UINT32*) = nullptr;
};

// combase.dll's functions, loaded once; nothing when any is missing.
const Combase* combase();

IID to_iid(const winrt_ids::Guid& g);

// Gives an HSTRING back with WindowsDeleteString (through combase()).
struct HStringTraits {
    using pointer = HStringHandle;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept;
};

// An owned HSTRING.
class HString {
public:
    HString() = default;
    explicit HString(const wchar_t* text);
    HStringHandle get() const { return h_.get(); }
    HStringHandle* put() { return h_.put(); }
    void reset() { h_.reset(); }
    // UTF-8 of the string (an empty HSTRING is an empty text).
    std::string utf8() const;

private:
    win::UniqueAny<HStringTraits> h_;
};

enum class AsyncStatus : int32_t { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

struct IInspectableAbi : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HStringHandle* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTrustLevel(int32_t* level) = 0;
};

struct IAsyncInfoAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_Id(uint32_t* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// AsyncOperationCompletedHandler<T>: a delegate (IUnknown based).
struct IAsyncDoneAbi : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectableAbi* operation, AsyncStatus status) = 0;
};

// IAsyncOperation<T> with T's ABI type as the result.
template <typename Result>
struct IAsyncOperationAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncDoneAbi* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncDoneAbi** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

// Waits until `operation` (an IAsyncOperation<T> whose completion handler
// has the id `done_iid`) is no longer running, at most `timeout_ms`. S_OK
// when it completed; its results are then taken with GetResults. The
// handler keeps its own reference to the wake-up state, so a completion
// after the time-out touches nothing freed.
HRESULT await_operation(IInspectableAbi* operation, REFIID done_iid, DWORD timeout_ms);

inline constexpr DWORD kAwaitTimeoutMs = 5000;

// Drops the thread's COM error information (GetErrorInfo) after a failure.
void drop_error_info();

}  // namespace halvane::media::winrt
