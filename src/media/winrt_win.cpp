/*
 * Loads the runtime functions of combase.dll once and hands them out only when all six resolved.
 * It builds and reads HSTRINGs through them and converts Guid values to IIDs. await_operation
 * blocks the calling thread until an asynchronous operation stops running. If the operation is
 * still Started, it registers a DoneHandler that sets an event held in a WakeState. The waiter and
 * the handler share that WakeState through a reference count, so either side may let go first.
 * After the wait, the status and error code are read again to choose the returned HRESULT.
 */
#include "media/winrt_win.h"

#include <oleauto.h>

#include <atomic>

#include "base/handles_win.h"
#include "base/wide_win.h"

namespace halvane::media::winrt {

namespace {

// If the library load fails, every pointer stays null. A single missing export leaves only its own
// pointer null, and combase() then rejects the whole set.
Combase load_combase() {
    Combase c;
    HMODULE m = win::load_system_library(L"combase.dll");
    if (m == nullptr) return c;
    c.RoInitialize = win::system_export<HRESULT WINAPI(int)>(m, "RoInitialize");
    c.RoUninitialize = win::system_export<void WINAPI()>(m, "RoUninitialize");
    c.RoGetActivationFactory =
        win::system_export<HRESULT WINAPI(HStringHandle, REFIID, void**)>(m, "RoGetActivationFactory");
    c.WindowsCreateString = win::system_export<HRESULT WINAPI(const wchar_t*, UINT32, HStringHandle*)>(
        m, "WindowsCreateString");
    c.WindowsDeleteString = win::system_export<HRESULT WINAPI(HStringHandle)>(m, "WindowsDeleteString");
    c.WindowsGetStringRawBuffer =
        win::system_export<const wchar_t* WINAPI(HStringHandle, UINT32*)>(m, "WindowsGetStringRawBuffer");
    return c;
}

// The state a waiter and its completion handler share. Whoever lets go last
// closes the event.
class WakeState {
public:
    // The event is manual-reset and starts unsignalled, so a signal set before the waiter calls
    // WaitForSingleObject is not lost. If CreateEventW fails, the event is null, and
    // await_operation checks for that.
    WakeState() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HANDLE event() const { return event_.get(); }
    // The count starts at 1 for the waiter; each DoneHandler adds one. Whichever release brings it
    // to zero deletes the state.
    void add_ref() { refs_.fetch_add(1); }
    void release() {
        if (refs_.fetch_sub(1) == 1) delete this;
    }

private:
    win::UniqueHandle event_;
    std::atomic<long> refs_{1};
};

class DoneHandler final : public IAsyncDoneAbi {
public:
    // The reference taken here is given back in the private destructor, so the event stays alive
    // for an Invoke that arrives after the waiter has left.
    DoneHandler(WakeState* state, REFIID iid) : state_(state), iid_(iid) { state_->add_ref(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // All three accepted ids return the same pointer, and the caller receives a new reference.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_) ||
            IsEqualIID(riid, to_iid(winrt_ids::kAgileObject))) {
            *out = static_cast<IAsyncDoneAbi*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(refs_.fetch_add(1) + 1); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = refs_.fetch_sub(1) - 1;
        // The destructor is private, so Release is the only way the handler is deleted.
        if (left == 0) delete this;
        return ULONG(left);
    }
    // The operation and status arguments are ignored. The waiter reads the status itself through
    // IAsyncInfo after it wakes.
    HRESULT STDMETHODCALLTYPE Invoke(IInspectableAbi*, AsyncStatus) override {
        if (state_->event()) SetEvent(state_->event());
        return S_OK;
    }

private:
    ~DoneHandler() { state_->release(); }
    WakeState* state_;
    IID iid_;
    std::atomic<long> refs_{1};
};

}  // namespace

const Combase* combase() {
    // The function-local static is initialised once, even with several threads. The completeness
    // check runs on every call, so a caller that gets a non-null result can call any of the six
    // pointers.
    static const Combase c = load_combase();
    const bool complete = c.RoInitialize && c.RoUninitialize && c.RoGetActivationFactory &&
                          c.WindowsCreateString && c.WindowsDeleteString &&
                          c.WindowsGetStringRawBuffer;
    return complete ? &c : nullptr;
}

IID to_iid(const winrt_ids::Guid& g) {
    IID iid;
    iid.Data1 = g.data1;
    iid.Data2 = g.data2;
    iid.Data3 = g.data3;
    for (int i = 0; i < 8; ++i) iid.Data4[i] = g.data4[size_t(i)];
    return iid;
}

void HStringTraits::close(pointer p) noexcept {
    if (const Combase* c = combase()) c->WindowsDeleteString(p);
}

HString::HString(const wchar_t* text) {
    const Combase* c = combase();
    if (c == nullptr) return;
    HStringHandle made = nullptr;
    // wcslen needs a non-null, NUL-terminated text. For example, L"abc" is passed with length 3.
    // If creation fails, or combase() is null, the HString stays empty.
    if (SUCCEEDED(c->WindowsCreateString(text, UINT32(wcslen(text)), &made))) h_.reset(made);
}

std::string HString::utf8() const {
    const Combase* c = combase();
    if (!h_ || c == nullptr) return std::string();
    UINT32 length = 0;
    // The length from WindowsGetStringRawBuffer is used rather than a terminator. An empty handle
    // returns an empty string before this call.
    const wchar_t* raw = c->WindowsGetStringRawBuffer(h_.get(), &length);
    if (raw == nullptr) return std::string();
    return narrow(std::wstring_view(raw, length));
}

void drop_error_info() {
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it. Releasing the object
    // discards it, so a later failure does not see stale information.
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) info->Release();
}

HRESULT await_operation(IInspectableAbi* operation, REFIID done_iid, DWORD timeout_ms) {
    if (operation == nullptr) return E_POINTER;
    win::ComPtr<IAsyncInfoAbi> info;
    HRESULT hr = operation->QueryInterface(to_iid(winrt_ids::kAsyncInfo), info.put_void());
    if (FAILED(hr)) return hr;
    AsyncStatus status = AsyncStatus::Started;
    hr = info->get_Status(&status);
    if (FAILED(hr)) return hr;
    // Only a running operation needs a wait. Any other status goes straight to the result mapping
    // below.
    if (status == AsyncStatus::Started) {
        auto* state = new WakeState;
        if (state->event() == nullptr) {
            // The count is 1 at this point, so this release deletes the state.
            state->release();
            return E_OUTOFMEMORY;
        }
        auto* handler = new DoneHandler(state, done_iid);
        // IAsyncOperation<T>::put_Completed sits at the same slot for every T.
        auto* op = reinterpret_cast<IAsyncOperationAbi<void*>*>(operation);
        // If put_Completed fails, the Release on the next line deletes the handler, and the
        // handler's destructor gives back its WakeState reference.
        hr = op->put_Completed(handler);
        handler->Release();  // the operation keeps its own reference
        if (SUCCEEDED(hr)) {
            const DWORD waited = WaitForSingleObject(state->event(), timeout_ms);
            if (waited != WAIT_OBJECT_0) {
                // The return value of Cancel is ignored. The time-out error is returned before the
                // status is read again.
                info->Cancel();
                hr = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
            }
        }
        // This drops the waiter's reference. The state lives on only while the operation still
        // holds the handler.
        state->release();
        if (FAILED(hr)) return hr;
        hr = info->get_Status(&status);
        if (FAILED(hr)) return hr;
    }
    if (status == AsyncStatus::Completed) return S_OK;
    // Completed gives S_OK. Otherwise a failing error code is returned as is: for example, status
    // Error with E_ACCESSDENIED returns E_ACCESSDENIED. A Canceled status with a non-failing code
    // gives E_ABORT, and anything else gives E_FAIL.
    HRESULT code = E_FAIL;
    if (SUCCEEDED(info->get_ErrorCode(&code)) && FAILED(code)) return code;
    return status == AsyncStatus::Canceled ? E_ABORT : E_FAIL;
}

}  // namespace halvane::media::winrt
