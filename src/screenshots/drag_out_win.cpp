/*
 * Runs a Windows shell drag of screenshots. run_screenshot_drag builds the file data object from a
 * file-system scan, attaches a custom drag image to it, and starts a drag that offers copy only.
 * attach_drag_image renders the pixels with draw_drag_image, copies them into a top-down 32-bit
 * DIB section, and hands that bitmap to the shell's drag-source helper.
 */
#include "screenshots/drag_out_win.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

#include "screenshots/drag_image.h"
#include "screenshots/recycle.h"
#include "shelf/shelf_shell.h"

namespace halvane::screenshots {

namespace {

// Any failure only drops the custom image.
void attach_drag_image(IDataObject* data, const std::vector<ScreenshotItem>& items) {
    IDragSourceHelper* helper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDragSourceHelper, reinterpret_cast<void**>(&helper))) ||
        helper == nullptr)
        return;
    std::vector<const Thumbnail*> thumbs;
    // One entry per item, in order, so the number of thumbnails matches items.size().
    for (const ScreenshotItem& item : items) thumbs.push_back(item.thumbnail.get());
    const std::vector<uint32_t> pixels = draw_drag_image(thumbs, items.size());

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kDragImageWidth;
    // A negative height makes the DIB's rows run top to bottom, the same order as the pixel
    // buffer.
    info.bmiHeader.biHeight = -kDragImageHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        // The DIB holds exactly 142 x 100 32-bit pixels, which is the size of the buffer that
        // draw_drag_image returns.
        std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
        SHDRAGIMAGE image{};
        image.sizeDragImage = SIZE{kDragImageWidth, kDragImageHeight};
        image.ptOffset = POINT{kDragCursorX, kDragCursorY};
        image.hbmpDragImage = bitmap;
        image.crColorKey = 0xFFFFFFFF;
        // On success the helper owns the bitmap.
        if (SUCCEEDED(helper->InitializeFromBitmap(&image, data))) bitmap = nullptr;
    }
    // The bitmap is deleted on every path where the helper did not take it, including a failed
    // InitializeFromBitmap.
    if (bitmap != nullptr) DeleteObject(bitmap);
    helper->Release();
}

}  // namespace

bool run_screenshot_drag(HWND__* window, const std::vector<ScreenshotItem>& items) {
    const auto fs = system_scan_file_system();
    shelf::DragData data = build_screenshot_data(*fs, items);
    if (!data) return false;
    attach_drag_image(data.get(), items);
    DWORD effect = 0;
    // Once the data object is built, the function returns true whatever the drop's outcome or
    // effect.
    SHDoDragDrop(window, data.get(), nullptr, DROPEFFECT_COPY, &effect);
    return true;
}

}  // namespace halvane::screenshots
