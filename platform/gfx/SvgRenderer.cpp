#include "platform/gfx/SvgRenderer.h"

#include "platform/gfx/GR32Blend.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

namespace {

void FreeHandle(RsvgHandle*& H) {
    if (H) g_object_unref(H);
    H = nullptr;
}

RsvgHandle* NewHandle(const String& Text) {
    GError* err = nullptr;
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Text.data()), Text.size(), &err);
    if (err) g_error_free(err);
    // Our pixels are CSS pixels: one unit of "in", "pt" or "mm" is what it is at 96 dots per inch.
    if (h) rsvg_handle_set_dpi(h, 96.0);
    return h;
}

// Where a picture of W x H lands in a box of BW x BH under an alignment (meet, or stretched).
void Place(double W, double H, double BW, double BH, TSVGAspectRatioAlign A, double& Tx, double& Ty,
           double& Sx, double& Sy) {
    if (A == arNone) {
        Sx = BW / W;
        Sy = BH / H;
        Tx = Ty = 0;
        return;
    }
    const double s = std::min(BW / W, BH / H);
    Sx = Sy = s;
    const double fx[] = {0, 0, 0.5, 1, 0, 0.5, 1, 0, 0.5, 1};
    const double fy[] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    Tx = (BW - W * s) * fx[A];
    Ty = (BH - H * s) * fy[A];
}

} // namespace

struct TSvgRenderer::TImpl {
    RsvgHandle* Static = nullptr; // the document as loaded: sizes and elements come from it
    RsvgHandle* Frame = nullptr;  // what is drawn instead, when a frame is set
    bool HasFrame = false;
    String Element; // "#id" to draw one element only

    ~TImpl() {
        FreeHandle(Static);
        FreeHandle(Frame);
    }
    RsvgHandle* Drawn() const { return HasFrame ? Frame : Static; }
};

TSvgRenderer::TSvgRenderer() = default;
TSvgRenderer::~TSvgRenderer() = default;

bool TSvgRenderer::Load(const String& Text) {
    Clear();
    if (Text.empty()) return false;
    RsvgHandle* h = NewHandle(Text);
    if (!h) return false;
    FImpl = std::make_unique<TImpl>();
    FImpl->Static = h;
    return true;
}

void TSvgRenderer::Clear() {
    FImpl.reset();
}

bool TSvgRenderer::Empty() const {
    return !FImpl;
}

bool TSvgRenderer::SelectElement(const String& Id) {
    if (!FImpl) return false;
    if (Id.empty()) {
        FImpl->Element.clear();
        return true;
    }
    String ref = "#" + Id;
    if (!rsvg_handle_has_sub(FImpl->Static, ref.c_str())) return false;
    FImpl->Element = ref;
    return true;
}

void TSvgRenderer::IntrinsicSize(double& W, double& H) const {
    W = H = 0;
    if (!FImpl) return;
    RsvgHandle* h = FImpl->Static;
    if (!FImpl->Element.empty()) {
        RsvgRectangle ink{}, logical{};
        if (rsvg_handle_get_geometry_for_element(h, FImpl->Element.c_str(), &ink, &logical, nullptr)) {
            W = ink.width;
            H = ink.height;
        }
        return;
    }
    double w = 0, hh = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh)) {
        W = w;
        H = hh;
        return;
    }
    gboolean hasW = false, hasH = false, hasVB = false;
    RsvgLength lw{}, lh{};
    RsvgRectangle vb{};
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVB, &vb);
    if (hasVB) {
        W = vb.width;
        H = vb.height;
    }
}

bool TSvgRenderer::SetFrame(const String& Text) {
    if (!FImpl) return false;
    FreeHandle(FImpl->Frame);
    FImpl->HasFrame = true;
    if (!Text.empty()) FImpl->Frame = NewHandle(Text);
    return FImpl->Frame != nullptr;
}

void TSvgRenderer::ClearFrame() {
    if (!FImpl) return;
    FreeHandle(FImpl->Frame);
    FImpl->HasFrame = false;
}

bool TSvgRenderer::Render(TBitmap32& Dst, TSVGAspectRatioAlign Align, bool AutoViewBox) const {
    // The drawing may want scratch surfaces of the target's size: a target past the budget is
    // not drawn at all.
    if (!FImpl || Dst.Empty() || !SvgRenderFits(Dst.Width(), Dst.Height())) return false;
    RsvgHandle* h = FImpl->Drawn();
    if (!h) return false;
    const Integer bw = Dst.Width(), bh = Dst.Height();
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Dst.Bits()),
                                                                CAIRO_FORMAT_ARGB32, bw, bh, bw * 4);
    cairo_t* cr = cairo_create(surf);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    bool ok = false;
    double iw = 0, ih = 0;
    IntrinsicSize(iw, ih);
    double tx, ty, sx, sy;
    if (!FImpl->Element.empty()) {
        if (iw > 0 && ih > 0) {
            Place(iw, ih, bw, bh, Align, tx, ty, sx, sy);
            cairo_translate(cr, tx, ty);
            cairo_scale(cr, sx, sy);
            RsvgRectangle vp{0, 0, iw, ih};
            ok = rsvg_handle_render_element(h, cr, FImpl->Element.c_str(), &vp, nullptr);
        }
    } else if (iw > 0 && ih > 0) {
        Place(iw, ih, bw, bh, Align, tx, ty, sx, sy);
        cairo_translate(cr, tx, ty);
        cairo_scale(cr, sx, sy);
        RsvgRectangle vp{0, 0, iw, ih};
        ok = rsvg_handle_render_document(h, cr, &vp, nullptr);
    } else {
        RsvgRectangle vp{0, 0, double(bw), double(bh)};
        RsvgRectangle ink{}, logical{};
        // Without a size of its own the document is fitted by its drawing, when asked to.
        if (AutoViewBox && rsvg_handle_get_geometry_for_layer(h, nullptr, &vp, &ink, &logical, nullptr) &&
            ink.width > 0 && ink.height > 0) {
            Place(ink.width, ink.height, bw, bh, Align, tx, ty, sx, sy);
            cairo_translate(cr, tx, ty);
            cairo_scale(cr, sx, sy);
            cairo_translate(cr, -ink.x, -ink.y);
        }
        ok = rsvg_handle_render_document(h, cr, &vp, nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    // cairo leaves premultiplied pixels; ours are straight.
    TColor32* p = Dst.Bits();
    for (size_t i = 0, n = size_t(bw) * size_t(bh); i < n; ++i)
        p[i] = Unpremultiply32(p[i]);
    Dst.Changed();
    return ok;
}
