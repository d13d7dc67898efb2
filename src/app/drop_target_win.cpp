#include "app/drop_target_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "app/drop_effect.h"
#include "app/messages.h"
#include "shelf/shelf_shell.h"

namespace halvane {

namespace {
thread_local const void* t_pointer_in_flight = nullptr;

DWORD answer_for(DWORD allowed) { return static_cast<DWORD>(choose_drop_effect(allowed)); }
}  // namespace

LRESULT send_pointer_message(HWND hwnd, UINT msg, const void* pointer) {
    const void* outer = t_pointer_in_flight;
    t_pointer_in_flight = pointer;
    const LRESULT r = SendMessageW(hwnd, msg, reinterpret_cast<WPARAM>(pointer), 0);
    t_pointer_in_flight = outer;
    return r;
}

bool accept_pointer_message(WPARAM wp) {
    // The pointer must be the one this thread is sending at this moment. A
    // send from another thread or process is handled only while this thread
    // waits for messages, never during its own send, and a posted message is
    // dispatched only by a message loop; neither meets a send in flight.
    // (InSendMessageEx cannot decide this: a same-thread send nested in the
    // handling of a cross-thread one, as the drops of the self-test inside
    // the pacer's tick, reports the outer sender.)
    return wp != 0 && reinterpret_cast<const void*>(wp) == t_pointer_in_flight;
}

HRESULT NotchDropTarget::QueryInterface(REFIID riid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG NotchDropTarget::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG NotchDropTarget::Release() {
    const LONG left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT NotchDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    const DWORD answer = answer_for(*effect);
    if (state() == DropAccept::Disabled || answer == DROPEFFECT_NONE || data == nullptr ||
        data->QueryGetData(&files) != S_OK ||
        SendMessageW(hwnd_, WM_APP_DRAG_ENTER, 0, 0) == kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    set_state(DropAccept::Accepting);
    *effect = answer;
    return S_OK;
}

HRESULT NotchDropTarget::DragOver(DWORD, POINTL pt, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    const DWORD answer = answer_for(*effect);
    if (state() != DropAccept::Accepting || answer == DROPEFFECT_NONE ||
        SendMessageW(hwnd_, WM_APP_DRAG_OVER, static_cast<WPARAM>(static_cast<LONG_PTR>(pt.x)),
                     static_cast<LPARAM>(pt.y)) == kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    *effect = answer;
    return S_OK;
}

HRESULT NotchDropTarget::DragLeave() {
    if (state() == DropAccept::Accepting) {
        set_state(DropAccept::NotAccepting);
        SendMessageW(hwnd_, WM_APP_DRAG_LEAVE, 0, 0);
    }
    return S_OK;
}

HRESULT NotchDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    const DWORD answer = answer_for(*effect);
    if (state() != DropAccept::Accepting) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    set_state(DropAccept::NotAccepting);
    std::vector<std::string> paths = shelf::drag_data_paths(data);
    if (answer == DROPEFFECT_NONE || paths.empty() ||
        send_pointer_message(hwnd_, WM_APP_DROP_FILES, &paths) == kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    *effect = answer;
    return S_OK;
}

}  // namespace halvane
