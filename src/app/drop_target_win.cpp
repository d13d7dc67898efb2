#include "app/drop_target_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "shelf/shelf_shell.h"

namespace halvane {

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
    if (state() == DropAccept::Disabled || data == nullptr || data->QueryGetData(&files) != S_OK ||
        SendMessageW(hwnd_, WM_APP_DRAG_ENTER, 0, 0) == kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    set_state(DropAccept::Accepting);
    *effect = DROPEFFECT_COPY;
    return S_OK;
}

HRESULT NotchDropTarget::DragOver(DWORD, POINTL pt, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    if (state() != DropAccept::Accepting ||
        SendMessageW(hwnd_, WM_APP_DRAG_OVER, static_cast<WPARAM>(static_cast<LONG_PTR>(pt.x)),
                     static_cast<LPARAM>(pt.y)) == kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    *effect = DROPEFFECT_COPY;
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
    if (state() != DropAccept::Accepting) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    set_state(DropAccept::NotAccepting);
    std::vector<std::string> paths = shelf::drag_data_paths(data);
    if (paths.empty() ||
        SendMessageW(hwnd_, WM_APP_DROP_FILES, reinterpret_cast<WPARAM>(&paths), 0) ==
            kRefuseDrop) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    *effect = DROPEFFECT_COPY;
    return S_OK;
}

}  // namespace halvane
