// Interface fonts: the embedded Inter files registered from memory, and the
// eight slot fonts.
#include <windows.h>

#include <cwchar>
#include <string>

#include "base/wide_win.h"
#include "render/embedded_fonts.h"
#include "render/fonts.h"

namespace halvane::render {

namespace {

bool add_memory_font(const unsigned char* data, size_t size, uint32_t& fonts) {
    DWORD count = 0;
    HANDLE h = AddFontMemResourceEx(const_cast<unsigned char*>(data), static_cast<DWORD>(size),
                                    nullptr, &count);
    fonts = count;
    return h != nullptr;
}

}  // namespace

bool font_face_available(std::string_view face) {
    const std::wstring name = wide(face);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                             name.c_str());
    if (font == nullptr) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        DeleteObject(font);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t buf[64] = {};
    const int n = GetTextFaceW(dc, 64, buf);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    if (n <= 0) return false;
    const size_t len = wcsnlen(buf, 64);
    return face_names_match(face, narrow(std::wstring_view(buf, len)));
}

const InterRegistration& register_embedded_fonts() {
    static const InterRegistration reg = [] {
        InterRegistration r;
        r.regular_handle = add_memory_font(inter_regular_ttf, inter_regular_ttf_size,
                                           r.regular_fonts);
        r.medium_handle = add_memory_font(inter_medium_ttf, inter_medium_ttf_size,
                                          r.medium_fonts);
        return r;
    }();
    return reg;
}

Fonts::Fonts(float scale) {
    inter_ = inter_usable(register_embedded_fonts(), font_face_available);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        const FontSlotSpec& spec = kFontSlots[i];
        const std::wstring face = wide(slot_face(spec.weight, inter_));
        fonts_[i] = CreateFontW(font_height(spec.size, scale), 0, 0, 0, spec.weight, FALSE, FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                ANTIALIASED_QUALITY, 0, face.c_str());
    }
}

Fonts::~Fonts() {
    for (HFONT__*& f : fonts_) {
        if (f != nullptr) DeleteObject(f);
        f = nullptr;
    }
}

}  // namespace halvane::render
