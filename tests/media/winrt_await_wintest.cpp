// await_operation against a hand-made asynchronous operation: done before,
// done later from another thread, never done, and done after the time-out
// (the late completion must find its handler and wake-up state alive).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "media/media_broker_win.h"
#include "media/media_worker.h"
#include "media/winrt_win.h"

namespace halvane::media::winrt {
namespace {

// Completion-handler id shared by every await_operation call here and by put_Completed's type
// check. This keeps the test and the code under test agreeing on which interface a handler must
// offer.
const IID kDoneIid = to_iid(winrt_ids::kAsyncBoolDone.id);

// One object carries both the operation and its info interface. QueryInterface hands out the
// operation pointer for both IUnknown and the operation id, so identity is the same whichever
// interface await_operation starts from.
class HandMadeOperation final : public IAsyncOperationAbi<boolean>, public IAsyncInfoAbi {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, to_iid(winrt_ids::kAsyncInfo))) {
            *out = static_cast<IAsyncInfoAbi*>(this);
        } else if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, to_iid(winrt_ids::kAsyncBool.id))) {
            *out = static_cast<IAsyncOperationAbi<boolean>*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
    // Only decrements. Nothing is deleted even at zero, so references the waiter drops early or
    // late never free the object.
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs_); }  // lives on the stack
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HStringHandle*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(int32_t*) override { return E_NOTIMPL; }

    // A handler lacking kDoneIid is refused before being stored. The probe reference is released
    // at once, and the stored reference is taken before the store. If the operation already
    // finished, the handler runs immediately on this thread, so a handler set after completion is
    // not lost.
    HRESULT STDMETHODCALLTYPE put_Completed(IAsyncDoneAbi* handler) override {
        IAsyncDoneAbi* checked = nullptr;
        if (FAILED(handler->QueryInterface(kDoneIid, reinterpret_cast<void**>(&checked)))) return E_NOINTERFACE;
        checked->Release();
        handler->AddRef();
        handler_.store(handler);
        if (status_.load() != AsyncStatus::Started) fire();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Completed(IAsyncDoneAbi**) override { return E_NOTIMPL; }
    // Always writes true, but succeeds only after complete() has set Completed.
    HRESULT STDMETHODCALLTYPE GetResults(boolean* r) override {
        *r = 1;
        return status_.load() == AsyncStatus::Completed ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Id(uint32_t* id) override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* s) override {
        *s = status_.load();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* c) override {
        *c = S_OK;
        return S_OK;
    }
    // Counts the call without changing status, so a later complete() still runs the handler.
    HRESULT STDMETHODCALLTYPE Cancel() override {
        ++cancels;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

    // Completes the operation (from any thread) and calls the handler once.
    void complete() {
        // Status is stored before fire, so both the handler and a racing put_Completed see
        // Completed.
        status_.store(AsyncStatus::Completed);
        fire();
    }
    IInspectableAbi* op() { return static_cast<IAsyncOperationAbi<boolean>*>(this); }
    std::atomic<int> cancels{0};
    std::atomic<int> invoked{0};

private:
    void fire() {
        // exchange makes each stored handler run at most once. If complete() and put_Completed
        // race, only the thread that takes the pointer invokes it. The reference taken in
        // put_Completed is dropped after Invoke.
        if (IAsyncDoneAbi* h = handler_.exchange(nullptr)) {
            h->Invoke(op(), status_.load());
            ++invoked;
            h->Release();
        }
    }
    std::atomic<long> refs_{1};
    std::atomic<AsyncStatus> status_{AsyncStatus::Started};
    std::atomic<IAsyncDoneAbi*> handler_{nullptr};
};

TEST(AwaitOperation, DoneBefore) {
    HandMadeOperation op;
    op.complete();
    EXPECT_EQ(await_operation(op.op(), kDoneIid, 1000), S_OK);
    // invoked stays 0, so await_operation saw the finished status without registering a handler;
    // put_Completed would have fired it at once.
    EXPECT_EQ(op.invoked.load(), 0) << "no handler needed";
}

TEST(AwaitOperation, DoneLaterFromAnotherThread) {
    HandMadeOperation op;
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        op.complete();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(await_operation(op.op(), kDoneIid, 5000), S_OK);
    // The helper completes after 100 ms, well inside the 5000 ms limit. Ending under 3 s shows the
    // handler woke the waiter. Joining before reading invoked ensures the handler has returned.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    later.join();
    EXPECT_EQ(op.invoked.load(), 1);
}

TEST(AwaitOperation, NeverDoneTimesOut) {
    HandMadeOperation op;
    EXPECT_EQ(await_operation(op.op(), kDoneIid, 150), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    // After 150 ms with no completion, the Win32 time-out comes back as an HRESULT and the
    // operation is cancelled exactly once.
    EXPECT_EQ(op.cancels.load(), 1);
}

TEST(AwaitOperation, DoneAfterTheTimeOutTouchesNothingFreed) {
    HandMadeOperation op;
    EXPECT_EQ(await_operation(op.op(), kDoneIid, 100), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    // The waiter has returned and let go; the handler still holds its state.
    std::thread late([&] { op.complete(); });
    late.join();
    EXPECT_EQ(op.invoked.load(), 1);
}

TEST(MediaBrokerWine, ActivationFailsAndGivesNoManager) {
    // Wine has no media-session broker: requests give no manager, again and again.
    const Combase* c = combase();
    ASSERT_NE(c, nullptr);
    HString name(L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager");
    void* factory = nullptr;
    const HRESULT hr =
        c->RoGetActivationFactory(name.get(), to_iid(winrt_ids::kManagerStatics), &factory);
    // On success the factory is released before skipping. Otherwise hr must be one of the two
    // failure codes, printed in hex on mismatch.
    if (SUCCEEDED(hr)) {
        static_cast<IUnknown*>(factory)->Release();
        GTEST_SKIP() << "this system has the broker";
    }
    EXPECT_TRUE(hr == static_cast<HRESULT>(0x80040154) || hr == static_cast<HRESULT>(0x800401F0))
        << std::hex << hr;
}

TEST(MediaBrokerWine, PollsGiveThePlaceholderAndGoOn) {
    // Through the worker's own poll: each poll asks again and sends the placeholder.
    auto broker = make_winrt_media_broker();
    StickySessionId sticky;
    {
        MediaPoller poller(*broker, sticky);
        for (int i = 0; i < 3; ++i) {
            const MediaUpdate u = poller.poll();
            // The title check runs before the artist check, so a system with a real session skips
            // instead of failing.
            if (u.title != "Not playing") GTEST_SKIP() << "this system has a playing session";
            EXPECT_EQ(u.artist, "Play music on Spotify, Apple Music or Tunevoy");
            EXPECT_FALSE(poller.has_manager());
        }
    }
    // The poller leaves scope before thread_ending is called on the broker.
    broker->thread_ending();
}

}  // namespace
}  // namespace halvane::media::winrt
