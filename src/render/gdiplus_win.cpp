// Run-time binding of the GDI+ flat API.
#include <windows.h>

#include "base/handles_win.h"
#include "render/fatal.h"
#include "render/gdiplus_flat.h"

namespace halvane::render::gdip {

namespace {

struct StartupInput {
    UINT32 version;
    void* debug_callback;
    BOOL suppress_background_thread;
    BOOL suppress_external_codecs;
};

HMODULE library() {
    static const HMODULE module = [] {
        HMODULE m = win::load_system_library(L"gdiplus.dll");
        if (m == nullptr) fatal("GDI+ unavailable");
        return m;
    }();
    return module;
}

template <class Fn>
Fn resolve(const char* name) {
    const FARPROC p = GetProcAddress(library(), name);
    if (p == nullptr) fatal("Missing GDI+ export");
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(p));
}

// One resolver per export; the function-local static is the once-guard.
#define HALVANE_GDIP(name, ret, params)                                   \
    using name##_fn = ret(WINAPI*) params;                               \
    name##_fn name##_entry() {                                           \
        static const name##_fn entry = resolve<name##_fn>(#name);        \
        return entry;                                                    \
    }

HALVANE_GDIP(GdiplusStartup, Status, (ULONG_PTR*, const StartupInput*, void*))
HALVANE_GDIP(GdiplusShutdown, void, (ULONG_PTR))
HALVANE_GDIP(GdipCreateBitmapFromScan0, Status, (INT, INT, INT, INT, BYTE*, Image**))
HALVANE_GDIP(GdipGetImageGraphicsContext, Status, (Image*, Graphics**))
HALVANE_GDIP(GdipDeleteGraphics, Status, (Graphics*))
HALVANE_GDIP(GdipSetSmoothingMode, Status, (Graphics*, INT))
HALVANE_GDIP(GdipSetPixelOffsetMode, Status, (Graphics*, INT))
HALVANE_GDIP(GdipSetInterpolationMode, Status, (Graphics*, INT))
HALVANE_GDIP(GdipCreatePath, Status, (INT, Path**))
HALVANE_GDIP(GdipResetPath, Status, (Path*))
HALVANE_GDIP(GdipDeletePath, Status, (Path*))
HALVANE_GDIP(GdipAddPathArc, Status, (Path*, float, float, float, float, float, float))
HALVANE_GDIP(GdipAddPathRectangle, Status, (Path*, float, float, float, float))
HALVANE_GDIP(GdipAddPathEllipse, Status, (Path*, float, float, float, float))
HALVANE_GDIP(GdipAddPathLine2, Status, (Path*, const PointF*, INT))
HALVANE_GDIP(GdipAddPathPolygon, Status, (Path*, const PointF*, INT))
HALVANE_GDIP(GdipAddPathBezier, Status,
             (Path*, float, float, float, float, float, float, float, float))
HALVANE_GDIP(GdipClosePathFigure, Status, (Path*))
HALVANE_GDIP(GdipCreateSolidFill, Status, (Argb, Brush**))
HALVANE_GDIP(GdipSetSolidFillColor, Status, (Brush*, Argb))
HALVANE_GDIP(GdipDeleteBrush, Status, (Brush*))
HALVANE_GDIP(GdipCreatePen1, Status, (Argb, float, INT, Pen**))
HALVANE_GDIP(GdipSetPenColor, Status, (Pen*, Argb))
HALVANE_GDIP(GdipSetPenWidth, Status, (Pen*, float))
HALVANE_GDIP(GdipSetPenStartCap, Status, (Pen*, INT))
HALVANE_GDIP(GdipSetPenEndCap, Status, (Pen*, INT))
HALVANE_GDIP(GdipSetPenLineJoin, Status, (Pen*, INT))
HALVANE_GDIP(GdipDeletePen, Status, (Pen*))
HALVANE_GDIP(GdipFillPath, Status, (Graphics*, Brush*, Path*))
HALVANE_GDIP(GdipDrawPath, Status, (Graphics*, Pen*, Path*))
HALVANE_GDIP(GdipCreateTexture, Status, (Image*, INT, Brush**))
HALVANE_GDIP(GdipResetTextureTransform, Status, (Brush*))
HALVANE_GDIP(GdipScaleTextureTransform, Status, (Brush*, float, float, INT))
HALVANE_GDIP(GdipTranslateTextureTransform, Status, (Brush*, float, float, INT))
HALVANE_GDIP(GdipDrawImageRectRect, Status,
             (Graphics*, Image*, float, float, float, float, float, float, float, float, INT,
              const ImageAttributes*, void*, void*))
HALVANE_GDIP(GdipDisposeImage, Status, (Image*))
HALVANE_GDIP(GdipCreateImageAttributes, Status, (ImageAttributes**))
HALVANE_GDIP(GdipSetImageAttributesColorMatrix, Status,
             (ImageAttributes*, INT, BOOL, const ColorMatrix*, const ColorMatrix*, INT))
HALVANE_GDIP(GdipDisposeImageAttributes, Status, (ImageAttributes*))
HALVANE_GDIP(GdipSetClipPath, Status, (Graphics*, Path*, INT))
HALVANE_GDIP(GdipSetClipRect, Status, (Graphics*, float, float, float, float, INT))
HALVANE_GDIP(GdipResetClip, Status, (Graphics*))
HALVANE_GDIP(GdipFlush, Status, (Graphics*, INT))

#undef HALVANE_GDIP

}  // namespace

Status Startup(uintptr_t* token) {
    const StartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR t = 0;
    const Status s = GdiplusStartup_entry()(&t, &input, nullptr);
    *token = static_cast<uintptr_t>(t);
    return s;
}
void Shutdown(uintptr_t token) { GdiplusShutdown_entry()(static_cast<ULONG_PTR>(token)); }

Status CreateBitmapFromScan0(int width, int height, int stride, int format, void* scan0,
                             Image** bitmap) {
    return GdipCreateBitmapFromScan0_entry()(width, height, stride, format,
                                             static_cast<BYTE*>(scan0), bitmap);
}
Status GetImageGraphicsContext(Image* image, Graphics** graphics) {
    return GdipGetImageGraphicsContext_entry()(image, graphics);
}
Status DeleteGraphics(Graphics* g) { return GdipDeleteGraphics_entry()(g); }
Status SetSmoothingMode(Graphics* g, int mode) { return GdipSetSmoothingMode_entry()(g, mode); }
Status SetPixelOffsetMode(Graphics* g, int mode) {
    return GdipSetPixelOffsetMode_entry()(g, mode);
}
Status SetInterpolationMode(Graphics* g, int mode) {
    return GdipSetInterpolationMode_entry()(g, mode);
}

Status CreatePath(int fill_mode, Path** path) { return GdipCreatePath_entry()(fill_mode, path); }
Status ResetPath(Path* path) { return GdipResetPath_entry()(path); }
Status DeletePath(Path* path) { return GdipDeletePath_entry()(path); }
Status AddPathArc(Path* path, float x, float y, float w, float h, float start, float sweep) {
    return GdipAddPathArc_entry()(path, x, y, w, h, start, sweep);
}
Status AddPathRectangle(Path* path, float x, float y, float w, float h) {
    return GdipAddPathRectangle_entry()(path, x, y, w, h);
}
Status AddPathEllipse(Path* path, float x, float y, float w, float h) {
    return GdipAddPathEllipse_entry()(path, x, y, w, h);
}
Status AddPathLine2(Path* path, const PointF* points, int count) {
    return GdipAddPathLine2_entry()(path, points, count);
}
Status AddPathPolygon(Path* path, const PointF* points, int count) {
    return GdipAddPathPolygon_entry()(path, points, count);
}
Status AddPathBezier(Path* path, float x1, float y1, float x2, float y2, float x3, float y3,
                     float x4, float y4) {
    return GdipAddPathBezier_entry()(path, x1, y1, x2, y2, x3, y3, x4, y4);
}
Status ClosePathFigure(Path* path) { return GdipClosePathFigure_entry()(path); }

Status CreateSolidFill(Argb colour, Brush** brush) {
    return GdipCreateSolidFill_entry()(colour, brush);
}
Status SetSolidFillColor(Brush* brush, Argb colour) {
    return GdipSetSolidFillColor_entry()(brush, colour);
}
Status DeleteBrush(Brush* brush) { return GdipDeleteBrush_entry()(brush); }

Status CreatePen1(Argb colour, float width, int unit, Pen** pen) {
    return GdipCreatePen1_entry()(colour, width, unit, pen);
}
Status SetPenColor(Pen* pen, Argb colour) { return GdipSetPenColor_entry()(pen, colour); }
Status SetPenWidth(Pen* pen, float width) { return GdipSetPenWidth_entry()(pen, width); }
Status SetPenStartCap(Pen* pen, int cap) { return GdipSetPenStartCap_entry()(pen, cap); }
Status SetPenEndCap(Pen* pen, int cap) { return GdipSetPenEndCap_entry()(pen, cap); }
Status SetPenLineJoin(Pen* pen, int join) { return GdipSetPenLineJoin_entry()(pen, join); }
Status DeletePen(Pen* pen) { return GdipDeletePen_entry()(pen); }

Status FillPath(Graphics* g, Brush* brush, Path* path) {
    return GdipFillPath_entry()(g, brush, path);
}
Status DrawPath(Graphics* g, Pen* pen, Path* path) { return GdipDrawPath_entry()(g, pen, path); }

Status CreateTexture(Image* image, int wrap_mode, Brush** texture) {
    return GdipCreateTexture_entry()(image, wrap_mode, texture);
}
Status ResetTextureTransform(Brush* texture) {
    return GdipResetTextureTransform_entry()(texture);
}
Status ScaleTextureTransform(Brush* texture, float sx, float sy, int order) {
    return GdipScaleTextureTransform_entry()(texture, sx, sy, order);
}
Status TranslateTextureTransform(Brush* texture, float dx, float dy, int order) {
    return GdipTranslateTextureTransform_entry()(texture, dx, dy, order);
}

Status DrawImageRectRect(Graphics* g, Image* image, float dx, float dy, float dw, float dh,
                         float sx, float sy, float sw, float sh, int src_unit,
                         const ImageAttributes* attributes) {
    return GdipDrawImageRectRect_entry()(g, image, dx, dy, dw, dh, sx, sy, sw, sh, src_unit,
                                         attributes, nullptr, nullptr);
}
Status DisposeImage(Image* image) { return GdipDisposeImage_entry()(image); }

Status CreateImageAttributes(ImageAttributes** attributes) {
    return GdipCreateImageAttributes_entry()(attributes);
}
Status SetImageAttributesColorMatrix(ImageAttributes* attributes, const ColorMatrix* matrix) {
    return GdipSetImageAttributesColorMatrix_entry()(attributes, ColorAdjustTypeDefault, TRUE,
                                                     matrix, nullptr, ColorMatrixFlagsDefault);
}
Status DisposeImageAttributes(ImageAttributes* attributes) {
    return GdipDisposeImageAttributes_entry()(attributes);
}

Status SetClipPath(Graphics* g, Path* path, int combine_mode) {
    return GdipSetClipPath_entry()(g, path, combine_mode);
}
Status SetClipRect(Graphics* g, float x, float y, float width, float height, int combine_mode) {
    return GdipSetClipRect_entry()(g, x, y, width, height, combine_mode);
}
Status ResetClip(Graphics* g) { return GdipResetClip_entry()(g); }
Status Flush(Graphics* g, int intention) { return GdipFlush_entry()(g, intention); }

}  // namespace halvane::render::gdip
