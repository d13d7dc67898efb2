/*
 * Implements the Windows side of the tray over one window handle. It reads the theme from the
 * registry, draws the icon's pixels into a 32-bit DIB with a 1-bit mask, turns the MenuItem tree
 * into nested popup menus, and reads or writes the Run value. It also sends Shell_NotifyIcon calls
 * that always name the icon by hwnd_ and kTrayIconId. icon_ holds the current HICON and added_
 * records whether NIM_ADD was sent; readd_icon relies on an earlier add_icon having filled icon_,
 * and the destructor removes the icon only while added_ is set.
 */
#include "tray/tray_win.h"

#include <shellapi.h>

#include <cstring>

#include "base/wide_win.h"
#include "tray/tray_icon.h"

namespace halvane::tray {

namespace {

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

}  // namespace

// A missing key or value, a value that is not a DWORD, or any value other than 1 all count as the
// dark theme.
bool system_uses_light_theme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS r = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, L"SystemUsesLightTheme",
                                   RRF_RT_REG_DWORD, nullptr, &value, &size);
    return r == ERROR_SUCCESS && value == 1;
}

UniqueIcon make_tray_icon(bool light_theme, int size) {
    const TrayIconPixels pic = draw_tray_icon(size, light_theme);
    // A drawing of size 0 or less gives an empty icon, which add_icon reports as failure.
    if (pic.size <= 0) return {};
    const int n = pic.size;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = n;
    // A negative height makes rows run top-down, so row 0 of the drawing is the top row and one
    // flat memcpy of the pixels fits; 32-bit rows need no padding.
    bi.bmiHeader.biHeight = -n;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::UniqueBitmap colour(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour || bits == nullptr) return {};
    std::memcpy(bits, pic.pixels.data(), pic.pixels.size() * sizeof(uint32_t));
    // Flushes pending GDI work before the section is turned into an icon.
    GdiFlush();

    // The mask is set (transparent) wherever alpha is 0, so that the icon is
    // never drawn with undefined mask bits. Rows are padded to 16 bits.
    const int stride = ((n + 15) / 16) * 2;
    // For example n = 20 gives stride = ((20 + 15) / 16) * 2 = 4 bytes (32 bits, 20 used), so the
    // mask takes 80 bytes.
    std::vector<uint8_t> mask_bits(static_cast<size_t>(stride * n), 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (TrayIconPixels::alpha(pic.at(x, y)) == 0) {
                // Bits run most significant first: x = 10 sets bit 0x20 of byte 1 in its row.
                mask_bits[static_cast<size_t>(y * stride + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    // One plane at one bit per pixel makes this the monochrome AND mask.
    win::UniqueBitmap mask(CreateBitmap(n, n, 1, 1, mask_bits.data()));
    if (!mask) return {};

    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask.get();
    ii.hbmColor = colour.get();
    // CreateIconIndirect copies both bitmaps, so colour and mask can be freed on return while the
    // icon stays valid.
    return UniqueIcon(CreateIconIndirect(&ii));
}

// Recurses for each submenu; the returned popup owns every nested menu that was appended.
UniqueMenu build_menu(const std::vector<MenuItem>& menu) {
    UniqueMenu popup(CreatePopupMenu());
    if (!popup) return {};
    for (const MenuItem& item : menu) {
        if (item.kind == MenuItem::Kind::Separator) {
            AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
        } else if (item.kind == MenuItem::Kind::Submenu) {
            UniqueMenu sub = build_menu(item.items);
            // A submenu that cannot be created is dropped together with its item.
            if (!sub) continue;
            // The parent menu owns the submenu once it is appended.
            if (AppendMenuW(popup.get(), MF_POPUP | MF_STRING,
                            reinterpret_cast<UINT_PTR>(sub.get()), wide(item.text).c_str())) {
                // Ownership passes to the parent only when the append succeeded; otherwise sub
                // destroys the menu.
                sub.release();
            }
        } else {
            // The item's id becomes the command id that TrackPopupMenu returns.
            AppendMenuW(popup.get(), MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED),
                        static_cast<UINT_PTR>(item.id), wide(item.text).c_str());
        }
    }
    return popup;
}

std::wstring module_path() {
    std::wstring buf(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A full buffer means the path may have been cut: grow and ask again.
        if (n < buf.size() - 1) {
            buf.resize(n);
            return buf;
        }
        // Once even a buffer of at least 32768 units comes back full, the path is given up as
        // empty.
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

// --- the shortcut ---------------------------------------------------------------------

bool Win32TraySystem::register_hotkey(int id, uint32_t modifiers, uint32_t key) {
    // Registered on hwnd_, so WM_HOTKEY arrives at that window's procedure.
    return RegisterHotKey(hwnd_, id, modifiers, key) != FALSE;
}

void Win32TraySystem::unregister_hotkey(int id) { UnregisterHotKey(hwnd_, id); }

// --- the Run value --------------------------------------------------------------------

std::optional<std::string> Win32TraySystem::read_run_value() {
    wchar_t buf[1024] = {};  // 2048 bytes
    DWORD size = sizeof buf;
    const LSTATUS r = RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ,
                                   nullptr, buf, &size);
    // A value longer than the buffer fails here as well, just like a missing one.
    if (r != ERROR_SUCCESS) return std::nullopt;
    // size is the byte count written, terminator included: "C:\a.exe" gives 18 bytes, 9 units, and
    // is cut to 8 at the NUL.
    size_t units = size / sizeof(wchar_t);
    if (units > 1024) units = 1024;
    std::wstring_view text(buf, units);
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring_view::npos) text = text.substr(0, zero);
    return narrow(text);
}

void Win32TraySystem::write_run_value(std::string_view utf8) {
    const std::wstring w = wide(utf8);
    // The length counts the terminating NUL, in bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, REG_SZ, w.c_str(),
                    static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
}

void Win32TraySystem::delete_run_value() {
    // The result is ignored, so deleting a value that is absent is not an error.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName);
}

std::string Win32TraySystem::executable_path() { return narrow(module_path()); }

// --- the icon ---------------------------------------------------------------------------

Win32TraySystem::~Win32TraySystem() {
    // Skipped after remove_icon or when add_icon never succeeded.
    if (added_) remove_icon();
}

uint32_t Win32TraySystem::taskbar_created_message() {
    return RegisterWindowMessageW(L"TaskbarCreated");
}

bool Win32TraySystem::notify(DWORD message, UINT flags, HICON icon) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd_;
    nid.uID = kTrayIconId;
    nid.uFlags = flags;
    nid.uCallbackMessage = callback_message_;
    nid.hIcon = icon;
    // Copies the tip, truncating it to the size of szTip.
    wcsncpy_s(nid.szTip, kTrayTip, _TRUNCATE);
    return Shell_NotifyIconW(message, &nid) != FALSE;
}

bool Win32TraySystem::add_icon() {
    UniqueIcon icon = make_tray_icon(system_uses_light_theme(),
                                     tray_icon_size(GetSystemMetrics(SM_CXSMICON)));
    if (!icon) return false;
    // The new icon replaces and destroys any earlier one before the shell is told.
    icon_ = std::move(icon);
    // The icon counts as present even when the shell refuses it now: a
    // taskbar that starts later announces itself with TaskbarCreated.
    notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP, icon_.get());
    added_ = true;
    return true;
}

void Win32TraySystem::readd_icon() {
    // Does nothing before the first successful add_icon or after remove_icon has reset icon_.
    if (!icon_) return;
    notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP, icon_.get());
    added_ = true;
}

void Win32TraySystem::redraw_icon() {
    UniqueIcon icon = make_tray_icon(system_uses_light_theme(),
                                     tray_icon_size(GetSystemMetrics(SM_CXSMICON)));
    // When drawing fails, the old picture stays in the tray.
    if (!icon) return;
    notify(NIM_MODIFY, NIF_ICON, icon.get());
    icon_ = std::move(icon);  // the old icon is destroyed after the modify
}

void Win32TraySystem::remove_icon() {
    // The shell drops the icon first, then the HICON is destroyed.
    notify(NIM_DELETE, 0, nullptr);
    icon_.reset();
    added_ = false;
}

int Win32TraySystem::show_menu(const std::vector<MenuItem>& menu) {
    UniqueMenu popup = build_menu(menu);
    if (!popup) return 0;
    POINT p{};
    GetCursorPos(&p);
    // The window must be in the foreground so that the menu closes when the user clicks elsewhere.
    SetForegroundWindow(hwnd_);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; a dismissed menu gives 0.
    const int command = static_cast<int>(TrackPopupMenu(
        popup.get(), TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd_,
        nullptr));
    popup.reset();
    // The posted no-op message lets the window process input again after the menu closes.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    return command > 0 ? command : 0;
}

void Win32TraySystem::focus_window() {
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
}

std::optional<bool> Win32TraySystem::client_area_animation() {
    BOOL on = TRUE;
    // When the query fails, the result is nullopt and the caller decides the default.
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return std::nullopt;
    return on != FALSE;
}

}  // namespace halvane::tray
