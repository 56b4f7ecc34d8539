#include "vynui/form/VynFormEffect.h"

#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Resamplers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/core/VynUIUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

Integer Round(double X) {
    return Integer(std::nearbyint(X));
}

TVynFormAnim Anim(Integer From, Integer To, TVynUIInterpolationType I, TVynUIAnimationType M,
                  double Seconds) {
    return {From, To, I, M, std::max(Seconds, 0.0)};
}

// An easing curve read at a position, through an animation placed there.
class TEasing : public TVynUIAnimation {
public:
    TEasing(TVynUIInterpolationType I, TVynUIAnimationType M, double D) {
        FInterpolation = I;
        FAnimationType = M;
        FDuration = Single(D);
    }
    double At(double T) {
        FTime = Single(T);
        return Percent();
    }
};

// Clears what of the frame lies outside Keep (what the next drawing covers whole).
void ClearOutside(TBitmap32& Frame, const TRect& Keep) {
    TRect k;
    if (!IntersectRect(k, Keep, Frame.BoundsRect())) {
        Frame.Clear(0);
        return;
    }
    const Integer W = Frame.Width();
    for (Integer y = 0; y < Frame.Height(); ++y) {
        TColor32* row = Frame.ScanLine(y);
        if (y < k.Top || y >= k.Bottom) {
            std::fill(row, row + W, 0u);
        } else {
            std::fill(row, row + k.Left, 0u);
            std::fill(row + k.Right, row + W, 0u);
        }
    }
}

// The picture scaled by V percent, centred in a cleared frame of W x H, with the draft resampler:
// block means when shrinking, bilinear when growing.
void ZoomInto(TBitmap32& Cache, const TBitmap32& Pic, Integer W, Integer H, Integer V) {
    Cache.SetSize(W, H);
    const Integer sw = Round(V * double(Pic.Width()) / 100), sh = Round(V * double(Pic.Height()) / 100);
    if (sw <= 0 || sh <= 0) {
        Cache.Clear(0);
        return;
    }
    const TRect to = Bounds((W - sw) / 2, (H - sh) / 2, sw, sh);
    ClearOutside(Cache, to);
    StretchOpaque(Cache, to, Pic, rkDraft);
}

// The bloat warp of the picture with the given power into a cleared frame of its size: the same
// mapping as the library's bloat transformation, its sines tabled per column and per row, each
// pixel taking the picture's pixel nearest to where its centre maps.
__attribute__((always_inline)) inline void BloatRows(TBitmap32& Cache, const TBitmap32& Pic, float Power) {
    const Integer W = Pic.Width(), H = Pic.Height();
    Cache.SetSize(W, H);
    // A row goes in blocks: first the positions, in vector code the compiler makes of them, then
    // the pixels.
    // The column tables run on to a whole block; what lies past the row is never shown.
    constexpr Integer block = 16;
    const size_t padded = size_t((W + block - 1) / block * block);
    std::vector<float> su(padded), du(padded), sv(static_cast<size_t>(H));
    const float cx = W / 2.0f, cy = H / 2.0f;
    for (size_t x = 0; x < padded; ++x) {
        const Integer c = std::min(Integer(x), W - 1);
        su[x] = float(std::sin(M_PI * (c + 0.5) / W));
        du[x] = c + 0.5f - cx;
    }
    for (Integer y = 0; y < H; ++y)
        sv[size_t(y)] = float(std::sin(M_PI * (y + 0.5) / H));
    const float fw = float(W), fh = float(H);
    const TColor32* bits = Pic.Bits();
    Integer at[block];
    TColor32 keep[block], px[block];
    for (Integer y = 0; y < H; ++y) {
        TColor32* d = Cache.ScanLine(y);
        const float dy = y + 0.5f - cy, k = Power * sv[size_t(y)];
        for (Integer x = 0; x < W; x += block) {
            const float *u = su.data() + x, *v = du.data() + x;
            for (Integer i = 0; i < block; ++i) {
                const float f = 1 - k * u[i];
                const float fx = cx + v[i] * f, fy = cy + dy * f;
                // Truncation is the floor here: negative positions are outside anyway.
                const bool in = (fx >= 0) & (fy >= 0) & (fx < fw) & (fy < fh);
                const Integer sx = Integer(in ? fx : 0.0f), sy = Integer(in ? fy : 0.0f);
                at[i] = sy * W + sx;
                keep[i] = in ? ~0u : 0u;
            }
            // A whole block straight into the row, the row's last one through a buffer.
            const bool whole = W - x >= block;
            TColor32* out = whole ? d + x : px;
            for (Integer i = 0; i < block; ++i)
                out[i] = bits[at[i]] & keep[i];
            if (!whole) std::memcpy(d + x, px, size_t(W - x) * sizeof(TColor32));
        }
    }
}

// The bloat frame's positions in vector code for AVX2 where the processor has it.
__attribute__((target("avx2"))) void BloatRowsAvx2(TBitmap32& Cache, const TBitmap32& Pic, float Power) {
    BloatRows(Cache, Pic, Power);
}

void BloatInto(TBitmap32& Cache, const TBitmap32& Pic, float Power) {
    if (HasAvx2())
        BloatRowsAvx2(Cache, Pic, Power);
    else
        BloatRows(Cache, Pic, Power);
}

// N pixels of Src into Dst with each alpha scaled by M(i) / 256, in blocks the compiler makes
// vector code of.
template <class TScale> inline void ScaleAlphaRow(TColor32* Dst, const TColor32* Src, Integer N, TScale M) {
    constexpr Integer block = 16;
    Integer i = 0;
    auto one = [&](Integer k) { return (Src[k] & 0x00FFFFFFu) | ((((Src[k] >> 24) * M(k)) >> 8) << 24); };
    for (; i + block <= N; i += block) {
        TColor32 t[block];
        for (Integer k = 0; k < block; ++k)
            t[k] = one(i + k);
        std::memcpy(Dst + i, t, sizeof(t));
    }
    for (; i < N; ++i)
        Dst[i] = one(i);
}

// Where the frame goes so that its centre stays on the picture's (the window's) centre.
TPoint Centred(const TBitmap32& Frame, const TBitmap32& Pic) {
    return {-((Frame.Width() - Pic.Width()) / 2), -((Frame.Height() - Pic.Height()) / 2)};
}

Byte Opacity(Integer Percent, Byte AlphaBlend) {
    return Byte(std::clamp(Round(Percent * double(AlphaBlend) / 100), 0, 255));
}

} // namespace

// ---- the style table ------------------------------------------------------------------------------

TVynFormEffectPlan VynFormEffectPlan(TVynFormShowStyle Style, bool Exit, Integer W, Integer H,
                                     Integer TimeMs) {
    const double T = std::max(TimeMs, 0) / 1000.0;
    TVynFormEffectPlan p;
    auto alpha = [&p](TVynFormAnim A) {
        p.HasAlpha = true;
        p.Alpha = A;
    };
    switch (Style) {
    case VfsNone:
        break;
    case VfsFade:
        p.Main = Exit ? Anim(100, 0, VIntSinusoidal, VAniIn, T) : Anim(0, 100, VIntSinusoidal, VAniOut, T);
        break;
    case VfsZoom:
        p.Main = Exit ? Anim(100, 0, VIntQuintic, VAniOut, T) : Anim(50, 100, VIntQuintic, VAniOut, T);
        alpha(Exit ? Anim(100, 0, VIntSinusoidal, VAniOut, T - 0.2)
                   : Anim(0, 100, VIntSinusoidal, VAniOut, T - 0.1));
        break;
    case VfsZoomInOut:
        p.Main = Exit ? Anim(100, 150, VIntBack, VAniIn, T) : Anim(40, 100, VIntBack, VAniOut, T);
        alpha(Exit ? Anim(100, 0, VIntSinusoidal, VAniOut, T) : Anim(0, 100, VIntSinusoidal, VAniOut, T));
        break;
    case VfsWarpingLeft:
        p.Main = Exit ? Anim(2 * H, 100, VIntLinear, VAniIn, T) : Anim(100, 2 * H, VIntLinear, VAniOut, T);
        break;
    case VfsBloat:
        p.Main = Exit ? Anim(0, -70, VIntQuartic, VAniOut, T) : Anim(-70, 0, VIntQuartic, VAniOut, T);
        alpha(Exit ? Anim(100, 0, VIntSinusoidal, VAniOut, T) : Anim(0, 100, VIntSinusoidal, VAniOut, T));
        break;
    case VfsJump:
        p.Main = Exit ? Anim(100, 120, VIntBounce, VAniIn, T) : Anim(80, 100, VIntBounce, VAniOut, T);
        alpha(Exit ? Anim(100, 0, VIntSinusoidal, VAniOut, T) : Anim(0, 100, VIntSinusoidal, VAniOut, T));
        break;
    case VfsBlendScroll:
        p.Main = Exit ? Anim(H - 1, -100, VIntSinusoidal, VAniOut, T)
                      : Anim(-100, H - 1, VIntSinusoidal, VAniIn, T);
        break;
    case VfsBlendScrollRight:
        p.Main = Exit ? Anim(W - 1, -100, VIntSinusoidal, VAniOut, T)
                      : Anim(-100, W - 1, VIntSinusoidal, VAniIn, T);
        break;
    case VfsSpring:
        p.Main = Exit ? Anim(100, 80, VIntElastic, VAniOut, T) : Anim(80, 100, VIntElastic, VAniIn, T);
        break;
    case VfsSliderLeft:
    case VfsSliderTop:
    case VfsSliderRight:
    case VfsSliderBottom:
        p.Main = Exit ? Anim(100, 0, VIntSinusoidal, VAniOut, T) : Anim(0, 100, VIntQuartic, VAniOut, T);
        alpha(Exit ? Anim(100, 0, VIntQuartic, VAniOut, T) : Anim(0, 100, VIntSinusoidal, VAniOut, T));
        break;
    case VfsPushLeft:
    case VfsPushTop:
    case VfsPushRight:
    case VfsPushBottom:
        p.Main = Exit ? Anim(100, 0, VIntQuintic, VAniOut, T) : Anim(0, 100, VIntQuintic, VAniOut, T);
        break;
    }
    return p;
}

void VynSetupFormAnim(TVynUIIntegerAnimation& A, const TVynFormAnim& P) {
    A.SetStartValue(P.StartValue);
    A.SetStopValue(P.StopValue);
    A.SetInterpolation(P.Interpolation);
    A.SetAnimationType(P.Mode);
    A.SetDuration(Single(P.Seconds));
    A.SetLoop(false);
    A.SetAutoReverse(false);
    A.SetInverse(false);
    A.SetDelayTime(0);
    A.SetRealTime(true);
}

// ---- frames ---------------------------------------------------------------------------------------

bool VynFormEffectUsesCache(TVynFormShowStyle Style) {
    switch (Style) {
    case VfsNone:
    case VfsFade:
    case VfsSliderLeft:
    case VfsSliderTop:
    case VfsSliderRight:
    case VfsSliderBottom:
        return false;
    default:
        return true;
    }
}

TVynFormEffectFrame VynFormEffectFrame(TVynFormShowStyle Style, TBitmap32& FormBmp, TBitmap32& Cache,
                                       Integer V, Integer A, Byte AlphaBlend, Integer Slide) {
    TVynFormEffectFrame f;
    if (Style == VfsNone || FormBmp.Empty()) return f;
    const Integer W = FormBmp.Width(), H = FormBmp.Height();
    f.Picture = &FormBmp;
    f.Opacity = AlphaBlend;
    switch (Style) {
    case VfsNone:
        break;
    case VfsFade:
        f.Opacity = Opacity(V, AlphaBlend);
        break;
    case VfsZoom:
        ZoomInto(Cache, FormBmp, W, H, V);
        f.Picture = &Cache;
        f.Opacity = Opacity(A, AlphaBlend);
        break;
    case VfsZoomInOut:
    case VfsJump:
    case VfsSpring:
        ZoomInto(Cache, FormBmp, Round(1.2 * W), Round(1.2 * H), V);
        f.Picture = &Cache;
        f.Offset = Centred(Cache, FormBmp);
        if (Style != VfsSpring) f.Opacity = Opacity(A, AlphaBlend);
        break;
    case VfsWarpingLeft: {
        Cache.SetSize(2 * W, H);
        TEasing move(VIntQuintic, VAniOut, H), fade(VIntSinusoidal, VAniInOut, H);
        for (Integer i = 0; i < H; ++i) {
            const double x = i > 99 ? V - i + 100 : V + i - 100;
            const Integer at = std::clamp(Round(W * move.At(x)), 0, W);
            const Cardinal m = Cardinal(std::clamp(Round(255 * fade.At(x)), 0, 255));
            TColor32* row = Cache.ScanLine(i);
            std::fill(row, row + at, 0u);
            ScaleAlphaRow(row + at, FormBmp.ScanLine(i), W, [m](Integer) { return m; });
            std::fill(row + at + W, row + 2 * W, 0u);
        }
        f.Picture = &Cache;
        f.Offset = {-W, 0};
        break;
    }
    case VfsBloat: {
        BloatInto(Cache, FormBmp, float(V) / 100.0f);
        f.Picture = &Cache;
        f.Opacity = Opacity(A, AlphaBlend);
        break;
    }
    case VfsBlendScroll:
    case VfsBlendScrollRight: {
        Cache.SetSize(W, H);
        const bool rows = Style == VfsBlendScroll;
        const Integer n = rows ? H : W;
        // A soft edge of 100 lines past V; beyond it nothing shows. Lines up to V stay as they are.
        std::vector<Cardinal> scale(static_cast<size_t>(n), 256);
        for (Integer i = std::max(V + 1, 0); i < n; ++i) {
            const double k = (i - V) / 100.0 * 255;
            const Integer a = i <= V + 100 ? (rows ? 255 - Round(k) : Round(255 - k)) : 0;
            scale[size_t(i)] = Cardinal(std::clamp(a, 0, 255));
        }
        const Cardinal* m = scale.data();
        for (Integer i = 0; i < H; ++i) {
            if (rows)
                ScaleAlphaRow(Cache.ScanLine(i), FormBmp.ScanLine(i), W, [s = m[i]](Integer) { return s; });
            else
                ScaleAlphaRow(Cache.ScanLine(i), FormBmp.ScanLine(i), W, [m](Integer j) { return m[j]; });
        }
        f.Picture = &Cache;
        break;
    }
    case VfsSliderLeft:
    case VfsSliderTop:
    case VfsSliderRight:
    case VfsSliderBottom: {
        const Integer shift = Round((100 - V) / 100.0 * Slide);
        if (Style == VfsSliderLeft) f.Offset = {-shift, 0};
        if (Style == VfsSliderTop) f.Offset = {0, -shift};
        if (Style == VfsSliderRight) f.Offset = {shift, 0};
        if (Style == VfsSliderBottom) f.Offset = {0, shift};
        f.Opacity = Opacity(A, AlphaBlend);
        break;
    }
    case VfsPushLeft:
    case VfsPushTop:
    case VfsPushRight:
    case VfsPushBottom: {
        Cache.SetSize(W, H);
        const Integer dx = Round((100 - V) * double(W) / 100), dy = Round((100 - V) * double(H) / 100);
        TPoint at;
        if (Style == VfsPushLeft) at = {-dx, 0};
        if (Style == VfsPushTop) at = {0, -dy};
        if (Style == VfsPushRight) at = {dx, 0};
        if (Style == VfsPushBottom) at = {0, dy};
        ClearOutside(Cache, Bounds(at.X, at.Y, W, H));
        StretchOpaque(Cache, Bounds(at.X, at.Y, W, H), FormBmp, rkNearest);
        f.Picture = &Cache;
        break;
    }
    }
    return f;
}

// ---- the form picture -----------------------------------------------------------------------------

void VynComposeFormPicture(TBitmap32& FormBmp, const TBitmap32& NcBuffer, const TRect& ClientArea,
                           TBitmap32& ClientBuffer, TWinControl* Form, TVynFormComponent* Comp) {
    FormBmp.SetSize(NcBuffer.Width(), NcBuffer.Height());
    if (FormBmp.Empty()) return;
    // The frame whole; the client goes over its middle.
    CopyBitmapArea(FormBmp, &NcBuffer, NcBuffer.BoundsRect());
    if (Form && !ClientBuffer.Empty()) {
        const TRect client = ClientBuffer.BoundsRect();
        for (Integer i = 0; i < Form->ControlCount(); ++i) {
            TControl* c = Form->Controls(i);
            if (!c->Visible()) continue;
            const TRect r = c->BoundsRect();
            TRect clip;
            if (!IntersectRect(clip, r, client)) continue;
            if (auto* sc = dynamic_cast<TVynUIScrollParentControl*>(c);
                sc && !(sc->Effect() != VfeNone && !sc->EffectRect().IsEmpty()))
                sc->UpdateScrollRanges();
            DrawSnapshotControl(ClientBuffer, c, r, clip, Comp);
        }
    }
    TRect at;
    if (!ClientBuffer.Empty() && IntersectRect(at, ClientArea, FormBmp.BoundsRect())) {
        // Only what of the buffer lies on the client area: a buffer larger than it would cover the
        // border beyond it.
        const TRect src = Bounds(at.Left - ClientArea.Left, at.Top - ClientArea.Top, at.Width(), at.Height());
        const TDrawMode mode = ClientBuffer.DrawMode();
        ClientBuffer.SetDrawMode(dmOpaque);
        ClientBuffer.DrawTo(FormBmp, at.Left, at.Top, src);
        ClientBuffer.SetDrawMode(mode);
    }
    SetRectAlpha(&FormBmp, FormBmp.BoundsRect(), 255);
}

// ---- the layered window ---------------------------------------------------------------------------

TVynLayerState VynFormGoLayered(HWND Wnd) {
    TVynLayerState s;
    if (!Wnd) return s;
    s.ExStyle = GetWindowLong(Wnd, GWL_EXSTYLE);
    const DWORD style = GetWindowLong(Wnd, GWL_STYLE);
    s.RemovedStyle = style & (WS_THICKFRAME | WS_BORDER);
    SetWindowLong(Wnd, GWL_EXSTYLE, s.ExStyle | WS_EX_LAYERED);
    SetWindowLong(Wnd, GWL_STYLE, style & ~s.RemovedStyle);
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    return s;
}

void VynFormLeaveLayered(HWND Wnd, const TVynLayerState& State, bool Activate) {
    if (!Wnd) return;
    // The last frame goes first, so the window does not show it once it paints itself again.
    UpdateLayeredWindow(Wnd, nullptr, nullptr, nullptr, nullptr, 0, ULW_ALPHA);
    SetWindowLong(Wnd, GWL_EXSTYLE, State.ExStyle);
    // Only the frame styles the window had come back.
    SetWindowLong(Wnd, GWL_STYLE, GetWindowLong(Wnd, GWL_STYLE) | State.RemovedStyle);
    UINT flags = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if (!Activate) flags |= SWP_NOACTIVATE;
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, flags);
}

bool VynFormPresentFrame(HWND Wnd, const TVynFormEffectFrame& Frame, TPoint WindowPos) {
    if (!Wnd || !Frame.Picture || Frame.Picture->Empty()) return false;
    const TPoint at{WindowPos.X + Frame.Offset.X, WindowPos.Y + Frame.Offset.Y};
    const TSize size{Frame.Picture->Width(), Frame.Picture->Height()};
    const TPoint zero{0, 0};
    return UpdateLayeredWindow(Wnd, &at, &size, Frame.Picture, &zero, Frame.Opacity, ULW_ALPHA);
}

// ---- TVynFormEffecter -----------------------------------------------------------------------------

TVynFormEffecter::TVynFormEffecter(TComponent* AOwner)
    : TComponent(AOwner), FFormBmp(std::make_unique<TBitmap32>()) {
    FFormBmp->SetCombineMode(cmMerge);
    FFormBmp->SetDrawMode(dmBlend);
}

TVynFormEffecter::~TVynFormEffecter() {
    FAnimater.reset();
    FAnimaterAlpha.reset();
    if (FForm) FForm->RemoveFreeNotification(this);
}

void TVynFormEffecter::SetForm(TCustomForm* Value) {
    if (Value == FForm) return;
    if (FForm) FForm->RemoveFreeNotification(this);
    FForm = Value;
    if (FForm) FForm->FreeNotification(this);
}

bool TVynFormEffecter::Busy() const {
    return FAnimater && !FAnimater->Complete();
}

std::unique_ptr<TVynUIIntegerAnimation> TVynFormEffecter::NewAnimation() {
    return std::make_unique<TVynUIIntegerAnimation>();
}

bool TVynFormEffecter::Entrance(TVynFormShowStyle AStyle, Integer TimeMs) {
    return Begin(AStyle, TimeMs, false);
}

bool TVynFormEffecter::Exit(TVynFormShowStyle AStyle, Integer TimeMs, bool Closing) {
    if (AStyle == VfsNone || Busy() || !FForm || !FForm->HandleAllocated()) return false;
    // Closing the main form ends the application: the end is then reported once the animation
    // thread has gone.
    AppClosing = Closing && FForm == ApplicationMainForm();
    FClosing = Closing;
    return Begin(AStyle, TimeMs, true);
}

bool TVynFormEffecter::Begin(TVynFormShowStyle AStyle, Integer TimeMs, bool Exit) {
    if (AStyle == VfsNone || Busy() || !FForm || !FForm->HandleAllocated()) return false;
    const HWND h = FForm->Handle();
    FStyle = AStyle;
    FExiting = Exit;
    if (OnCompose) {
        OnCompose(*FFormBmp);
    } else if (const TBitmap32* s = WindowSurface(h)) {
        // A form without a picture of its own shows what it last painted.
        FFormBmp->Assign(*s);
        SetRectAlpha(FFormBmp.get(), FFormBmp->BoundsRect(), 255);
    }
    if (VynFormEffectUsesCache(AStyle) && !FShowHideCache) {
        FShowHideCache = std::make_unique<TBitmap32>();
        FShowHideCache->SetCombineMode(cmMerge);
        FShowHideCache->SetDrawMode(dmBlend);
    }
    if (!FLayerWindow) {
        // Every style that moves or sizes the layer puts the window back where it was at the end.
        GetWindowRect(h, FOldBounds);
        // Marked first: the frame's own procedure leaves the restyled window unpainted.
        FLayerWindow = true;
        FLayer = VynFormGoLayered(h);
    }
    const TVynFormEffectPlan plan =
        VynFormEffectPlan(AStyle, Exit, FFormBmp->Width(), FFormBmp->Height(), TimeMs);
    if (!FAnimater) FAnimater = NewAnimation();
    VynSetupFormAnim(*FAnimater, plan.Main);
    FAnimater->OnTick = [this](TObject* S) { Frame(S); };
    if (Exit)
        FAnimater->OnEnd = [this](TObject* S) { ExitEnd(S); };
    else
        FAnimater->OnEnd = [this](TObject* S) { EntranceEnd(S); };
    if (plan.HasAlpha) {
        if (!FAnimaterAlpha) FAnimaterAlpha = NewAnimation();
        VynSetupFormAnim(*FAnimaterAlpha, plan.Alpha);
    } else if (FAnimaterAlpha) {
        FAnimaterAlpha->Stop(false);
        FAnimaterAlpha.reset();
    }
    // The main animation first: the thread it starts reports its end should the application close.
    FAnimater->Start();
    if (FAnimaterAlpha) FAnimaterAlpha->Start();
    return true;
}

void TVynFormEffecter::Frame(TObject*) {
    if (!FForm || FFormBmp->Empty() || !FLayerWindow) return;
    if (FForm->ComponentState() & (csDesigning | csLoading)) return;
    const Integer v = FAnimater->Value();
    const Integer a = FAnimaterAlpha ? FAnimaterAlpha->Value() : 100;
    // Fade and the sliders draw no frame of their own: this one stays empty.
    static TBitmap32 none;
    const Integer slide = OnScale ? OnScale(150) : 150;
    const TVynFormEffectFrame f = VynFormEffectFrame(
        FStyle, *FFormBmp, FShowHideCache ? *FShowHideCache : none, v, a, FForm->AlphaBlendValue(), slide);
    VynFormPresentFrame(FForm->Handle(), f, FOldBounds.TopLeft());
}

void TVynFormEffecter::Restore(bool Activate) {
    if (!FLayerWindow || !FForm || !FForm->HandleAllocated()) {
        FLayerWindow = false;
        return;
    }
    const HWND h = FForm->Handle();
    if (OnPaintLock) OnPaintLock(true);
    VynFormLeaveLayered(h, FLayer, Activate);
    TRect now;
    GetWindowRect(h, now);
    if (now != FOldBounds)
        SetWindowPos(h, nullptr, FOldBounds.Left, FOldBounds.Top, FOldBounds.Width(), FOldBounds.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    FLayerWindow = false;
    if (OnPaintLock) OnPaintLock(false);
    InvalidateRect(h, nullptr, true);
}

void TVynFormEffecter::EntranceEnd(TObject*) {
    // The styles that grow into place take the activation with them; the others leave it alone.
    const bool activate = FStyle == VfsZoom || FStyle == VfsBloat || FStyle == VfsJump ||
                          FStyle == VfsBlendScroll || FStyle == VfsBlendScrollRight || FStyle == VfsSpring;
    Restore(activate);
    FFormBmp->Delete();
    if (OnEntranceEnd) OnEntranceEnd(this);
}

void TVynFormEffecter::ExitEnd(TObject*) {
    FExiting = false;
    FFormBmp->Delete();
    if (!FForm) return;
    if (FClosing) {
        FClosing = false;
        SendMessage(FForm->Handle(), WM_CLOSE, 0, 0);
        // The flag stays up only while the main form closes through its effect.
        AppClosing = false;
        // A form that is still there (hidden, or the close refused) paints normally again.
        if (FForm) Restore(false);
    } else {
        FForm->Hide();
        Restore(false);
    }
    if (OnExitEnd) OnExitEnd(this);
}

void TVynFormEffecter::Abandon() {
    for (auto* a : {FAnimater.get(), FAnimaterAlpha.get()}) {
        if (!a) continue;
        a->OnEnd = nullptr;
        a->OnTick = nullptr;
        a->Stop(false);
    }
    FLayerWindow = false;
    FExiting = false;
}

void TVynFormEffecter::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FForm) {
        FForm = nullptr;
        // A form freed while its effect runs: the animations end in silence.
        Abandon();
    }
}
