#pragma once
// Owning holders for Windows handles and COM pointers. Only *_win.cpp files
// include this header.
//
// UniqueAny<Traits> is a move-only holder parameterised by how a kind of
// handle is closed and what its empty value is; the aliases below name the
// kinds the program uses. WindowDc, SelectGuard and GlobalLockGuard pair a
// call with its undoing for one scope. ComPtr<T> is a small reference-counting
// COM pointer.

#include <windows.h>
#include <objbase.h>
#include <ole2.h>
#include <unknwn.h>

#include <utility>

namespace halvane::win {

template <typename Traits>
class UniqueAny {
public:
    using pointer = typename Traits::pointer;

    UniqueAny() noexcept = default;
    explicit UniqueAny(pointer value) noexcept : value_(value) {}
    ~UniqueAny() { reset(); }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    pointer get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::invalid(); }
    pointer release() noexcept { return std::exchange(value_, Traits::invalid()); }
    void reset(pointer value = Traits::invalid()) noexcept {
        const pointer old = std::exchange(value_, value);
        if (old != Traits::invalid()) Traits::close(old);
    }
    // For out-parameters: frees the current value and returns its address.
    pointer* put() noexcept {
        reset();
        return &value_;
    }

private:
    pointer value_ = Traits::invalid();
};

template <typename T, auto Close, T Invalid = T{}>
struct HandleTraits {
    using pointer = T;
    static pointer invalid() noexcept { return Invalid; }
    static void close(pointer p) noexcept { Close(p); }
};

struct FileHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer p) noexcept { CloseHandle(p); }
};

struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer p) noexcept { FindClose(p); }
};

inline void close_handle(HANDLE h) noexcept { CloseHandle(h); }
inline void delete_gdi_object(HGDIOBJ h) noexcept { DeleteObject(h); }
inline void delete_dc(HDC h) noexcept { DeleteDC(h); }
inline void free_library(HMODULE h) noexcept { FreeLibrary(h); }
inline void global_free(HGLOBAL h) noexcept { GlobalFree(h); }

// Events, mutexes, threads, timers (empty value: null).
using UniqueHandle = UniqueAny<HandleTraits<HANDLE, close_handle>>;
// CreateFileW results (empty value: INVALID_HANDLE_VALUE).
using UniqueFile = UniqueAny<FileHandleTraits>;
// FindFirstFileW / FindFirstFileExW searches (empty value: INVALID_HANDLE_VALUE).
using UniqueFind = UniqueAny<FindHandleTraits>;
using UniqueFont = UniqueAny<HandleTraits<HFONT, delete_gdi_object>>;
using UniqueBitmap = UniqueAny<HandleTraits<HBITMAP, delete_gdi_object>>;
using UniqueBrush = UniqueAny<HandleTraits<HBRUSH, delete_gdi_object>>;
using UniquePen = UniqueAny<HandleTraits<HPEN, delete_gdi_object>>;
using UniqueDc = UniqueAny<HandleTraits<HDC, delete_dc>>;
using UniqueModule = UniqueAny<HandleTraits<HMODULE, free_library>>;
using UniqueGlobal = UniqueAny<HandleTraits<HGLOBAL, global_free>>;

// A window's device context from GetDC, given back with ReleaseDC; a null
// window gives the DC of the whole screen.
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    static WindowDc screen() noexcept { return WindowDc(nullptr); }
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back when it ends, so
// no object is ever deleted while selected. A null DC or object selects
// nothing. Move-only: the moved-from guard puts nothing back.
class SelectGuard {
public:
    SelectGuard() noexcept = default;
    SelectGuard(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), old_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() { restore(); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    SelectGuard(SelectGuard&& other) noexcept
        : dc_(other.dc_), old_(std::exchange(other.old_, nullptr)) {}
    SelectGuard& operator=(SelectGuard&& other) noexcept {
        if (this != &other) {
            restore();
            dc_ = other.dc_;
            old_ = std::exchange(other.old_, nullptr);
        }
        return *this;
    }

    // Whether the object went in (SelectObject gave the previous one).
    bool selected() const noexcept { return old_ != nullptr && old_ != HGDI_ERROR; }

private:
    void restore() noexcept {
        if (selected()) SelectObject(dc_, old_);
        old_ = nullptr;
    }

    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// GlobalLock for the life of the scope; GlobalUnlock at its end.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) noexcept
        : block_(block), data_(block != nullptr ? GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard() {
        if (data_ != nullptr) GlobalUnlock(block_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    // The block's bytes; null when it could not be locked.
    void* data() const noexcept { return data_; }

private:
    HGLOBAL block_;
    void* data_;
};

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a reference of its own.
    explicit ComPtr(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other) noexcept {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns.
    static ComPtr attach(T* p) noexcept {
        ComPtr c;
        c.p_ = p;
        return c;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    void reset() noexcept {
        if (T* old = std::exchange(p_, nullptr)) old->Release();
    }
    // For out-parameters: releases the current pointer and returns its address.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    void swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    template <typename U>
    ComPtr<U> as() const noexcept {
        ComPtr<U> out;
        if (p_) p_->QueryInterface(__uuidof(U), out.put_void());
        return out;
    }

private:
    T* p_ = nullptr;
};

// Initialises COM (or OLE) on this thread and uninitialises only what it
// initialised.
class ScopedOle {
public:
    ScopedOle() noexcept : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~ScopedOle() {
        if (ok_) OleUninitialize();
    }
    ScopedOle(const ScopedOle&) = delete;
    ScopedOle& operator=(const ScopedOle&) = delete;
    bool ok() const noexcept { return ok_; }

private:
    bool ok_;
};

// Loads a DLL from the system folder only, never from the program's or the
// current folder.
inline HMODULE load_system_library(const wchar_t* name) noexcept {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// An export of a DLL, typed by the function it is declared as.
template <typename Fn>
Fn* system_export(HMODULE module, const char* name) noexcept {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace halvane::win
