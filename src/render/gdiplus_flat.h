#pragma once
// The GDI+ flat API, bound at run time from "gdiplus.dll". Each entry point
// is resolved by name on its first call and kept for the life of the process;
// a missing library or export stops the program. The object types are opaque
// here; only the enumeration values the renderer uses are named.

#include <cstdint>

namespace halvane::render::gdip {

struct Graphics;
struct Image;  // also a bitmap
struct Path;
struct Brush;  // solid fills and textures
struct Pen;
struct ImageAttributes;

using Status = int;
inline constexpr Status Ok = 0;
using Argb = uint32_t;

struct PointF {
    float x;
    float y;
};

struct ColorMatrix {
    float m[5][5];
};

// Values of the GDI+ enumerations used here.
inline constexpr int PixelFormat32bppRGB = 0x00022009;
inline constexpr int PixelFormat32bppPARGB = 0x000E200B;
inline constexpr int PixelFormat32bppARGB = 0x0026200A;
inline constexpr int SmoothingModeAntiAlias8x8 = 5;
inline constexpr int SmoothingModeAntiAlias = 4;
inline constexpr int PixelOffsetModeHalf = 4;
inline constexpr int InterpolationModeHighQualityBicubic = 7;
inline constexpr int InterpolationModeNearestNeighbor = 5;
inline constexpr int FillModeAlternate = 0;
inline constexpr int UnitWorld = 0;
inline constexpr int UnitPixel = 2;
inline constexpr int LineCapRound = 2;
inline constexpr int LineJoinRound = 2;
inline constexpr int WrapModeClamp = 4;
inline constexpr int MatrixOrderPrepend = 0;
inline constexpr int MatrixOrderAppend = 1;
inline constexpr int ColorAdjustTypeDefault = 0;
inline constexpr int ColorMatrixFlagsDefault = 0;
inline constexpr int CombineModeReplace = 0;
inline constexpr int FlushIntentionSync = 1;

// GdiplusStartup with version 1 and no debug callback; token receives the
// start-up token.
Status Startup(uintptr_t* token);
void Shutdown(uintptr_t token);

Status CreateBitmapFromScan0(int width, int height, int stride, int format, void* scan0,
                             Image** bitmap);
Status GetImageGraphicsContext(Image* image, Graphics** graphics);
Status DeleteGraphics(Graphics* g);
Status SetSmoothingMode(Graphics* g, int mode);
Status SetPixelOffsetMode(Graphics* g, int mode);
Status SetInterpolationMode(Graphics* g, int mode);

Status CreatePath(int fill_mode, Path** path);
Status ResetPath(Path* path);
Status DeletePath(Path* path);
Status AddPathArc(Path* path, float x, float y, float w, float h, float start, float sweep);
Status AddPathRectangle(Path* path, float x, float y, float w, float h);
Status AddPathEllipse(Path* path, float x, float y, float w, float h);
Status AddPathLine2(Path* path, const PointF* points, int count);
Status AddPathPolygon(Path* path, const PointF* points, int count);
Status AddPathBezier(Path* path, float x1, float y1, float x2, float y2, float x3, float y3,
                     float x4, float y4);
Status ClosePathFigure(Path* path);

Status CreateSolidFill(Argb colour, Brush** brush);
Status SetSolidFillColor(Brush* brush, Argb colour);
Status DeleteBrush(Brush* brush);

Status CreatePen1(Argb colour, float width, int unit, Pen** pen);
Status SetPenColor(Pen* pen, Argb colour);
Status SetPenWidth(Pen* pen, float width);
Status SetPenStartCap(Pen* pen, int cap);
Status SetPenEndCap(Pen* pen, int cap);
Status SetPenLineJoin(Pen* pen, int join);
Status DeletePen(Pen* pen);

Status FillPath(Graphics* g, Brush* brush, Path* path);
Status DrawPath(Graphics* g, Pen* pen, Path* path);

Status CreateTexture(Image* image, int wrap_mode, Brush** texture);
Status ResetTextureTransform(Brush* texture);
Status ScaleTextureTransform(Brush* texture, float sx, float sy, int order);
Status TranslateTextureTransform(Brush* texture, float dx, float dy, int order);

Status DrawImageRectRect(Graphics* g, Image* image, float dx, float dy, float dw, float dh,
                         float sx, float sy, float sw, float sh, int src_unit,
                         const ImageAttributes* attributes);
Status DisposeImage(Image* image);

Status CreateImageAttributes(ImageAttributes** attributes);
Status SetImageAttributesColorMatrix(ImageAttributes* attributes, const ColorMatrix* matrix);
Status DisposeImageAttributes(ImageAttributes* attributes);

Status SetClipPath(Graphics* g, Path* path, int combine_mode);
// Device pixels.
Status SetClipRect(Graphics* g, float x, float y, float width, float height, int combine_mode);
Status ResetClip(Graphics* g);
Status Flush(Graphics* g, int intention);

// Owning holders: each frees its object with the matching GDI+ call when it
// ends. Move-only.
template <typename T, Status (*Free)(T*)>
class Owned {
public:
    Owned() noexcept = default;
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    T* get() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept {
        if (p_ != nullptr) Free(p_);
        p_ = nullptr;
    }
    // For out-parameters: frees the current object and returns its slot.
    T** put() noexcept {
        reset();
        return &p_;
    }

private:
    T* p_ = nullptr;
};

using OwnedImage = Owned<Image, DisposeImage>;
using OwnedGraphics = Owned<Graphics, DeleteGraphics>;
using OwnedBrush = Owned<Brush, DeleteBrush>;
using OwnedPen = Owned<Pen, DeletePen>;
using OwnedPath = Owned<Path, DeletePath>;
using OwnedImageAttributes = Owned<ImageAttributes, DisposeImageAttributes>;

// A GDI+ start-up token, ended with GdiplusShutdown.
class Session {
public:
    Session() noexcept = default;
    ~Session() {
        if (started_) Shutdown(token_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Status start() noexcept {
        const Status s = Startup(&token_);
        started_ = s == Ok;
        return s;
    }

private:
    uintptr_t token_ = 0;
    bool started_ = false;
};

}  // namespace halvane::render::gdip
