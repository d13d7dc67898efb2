#pragma once
// The notch window's OLE drop target. It only translates: the window
// procedure decides, through the synchronous WM_APP_DRAG_* messages.

#include <windows.h>
#include <ole2.h>

#include <atomic>

#include "base/handles_win.h"

namespace halvane {

enum class DropAccept : LONG { NotAccepting = 0, Accepting = 1, Disabled = 2 };

// Sends a message whose wParam points at data of the calling thread. The
// window procedure takes such a pointer only while a send of it is under way
// on its own thread (accept_pointer_message), so the same message number from
// another program, sent or posted, is never read as an address.
LRESULT send_pointer_message(HWND hwnd, UINT msg, const void* pointer);
// True when wParam is the pointer of a send_pointer_message in progress on
// this thread, delivered as a same-thread send.
bool accept_pointer_message(WPARAM wp);

class NotchDropTarget final : public IDropTarget {
public:
    // The object starts with one reference, owned by the returned pointer.
    static win::ComPtr<NotchDropTarget> create(HWND hwnd) {
        return win::ComPtr<NotchDropTarget>::attach(new NotchDropTarget(hwnd));
    }
    NotchDropTarget(const NotchDropTarget&) = delete;
    NotchDropTarget& operator=(const NotchDropTarget&) = delete;

    void set_state(DropAccept s) { state_.store(static_cast<LONG>(s)); }
    DropAccept state() const { return static_cast<DropAccept>(state_.load()); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDropTarget
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt,
                                   DWORD* effect) override;

private:
    explicit NotchDropTarget(HWND hwnd) : hwnd_(hwnd) {}
    ~NotchDropTarget() = default;

    HWND hwnd_;
    std::atomic<LONG> refs_{1};
    std::atomic<LONG> state_{0};
};

}  // namespace halvane
