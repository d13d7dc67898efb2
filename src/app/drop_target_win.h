#pragma once
// The notch window's OLE drop target. It only translates: the window
// procedure decides, through the synchronous WM_APP_DRAG_* messages.

#include <windows.h>
#include <ole2.h>

#include <atomic>

namespace halvane {

enum class DropAccept : LONG { NotAccepting = 0, Accepting = 1, Disabled = 2 };

class NotchDropTarget final : public IDropTarget {
public:
    explicit NotchDropTarget(HWND hwnd) : hwnd_(hwnd) {}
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
    ~NotchDropTarget() = default;

    HWND hwnd_;
    std::atomic<LONG> refs_{1};
    std::atomic<LONG> state_{0};
};

}  // namespace halvane
