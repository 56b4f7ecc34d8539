// The standard form's pictures: the non-client paint (caption background, logo, caption buttons,
// title, border) into its buffer and onto the window, and the client background.

#include "vynui/form/VynStdForm.h"

#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynFormEffect.h"
#include "vynui/form/VynStdCaptionBar.h"
#include "vynui/skin/VynCaptionHintManager.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>

namespace {

// A picture drawn copied rather than blended, for the time of one drawing.
class TOpaqueDraw {
public:
    explicit TOpaqueDraw(TBitmap32* B) : FBmp(B), FMode(B->DrawMode()) { B->SetDrawMode(dmOpaque); }
    ~TOpaqueDraw() { FBmp->SetDrawMode(FMode); }
    TOpaqueDraw(const TOpaqueDraw&) = delete;
    TOpaqueDraw& operator=(const TOpaqueDraw&) = delete;

private:
    TBitmap32* FBmp;
    TDrawMode FMode;
};

// A skin item's picture scale: its pixels per design pixel.
double ItemScale(TVynSkinItem* Item) {
    return Item->DefHeight() > 0 ? double(Item->DPIHeight()) / double(Item->DefHeight()) : 1.0;
}

} // namespace

// ---- painting -------------------------------------------------------------------------------------------

void TVynStdForm::BuildNcBack() {
    const TRect wr = WindowRectOnScreen();
    const Integer W = wr.Width(), H = wr.Height();
    const TRect& b = FBorderSize;
    FCaptionRect = {b.Left, b.Top, W - b.Right, b.Top + FCaptionSet->Height()};
    if (FBackNC->Width() != W || FBackNC->Height() != H || FNeedReDraw) {
        FBackNC->SetSize(W, H);
        FBackNC->Clear(0xFFFFFFFFu);
    }
    DrawCaption();
}

void TVynStdForm::DoNcPaint() {
    if (LayerWindow()) return;
    HWND h = FormHandle();
    HDC dc = h ? GetWindowDC(h) : nullptr;
    if (!dc) return;
    BuildNcBack();
    const Integer W = FBackNC->Width(), H = FBackNC->Height();
    const TRect& b = FBorderSize;
    const Integer top = FCaptionRect.Bottom;
    const TRect bands[4] = {Rect(0, 0, W, top), Rect(0, top, b.Left, H), Rect(W - b.Right, top, W, H),
                            Rect(b.Left, H - b.Bottom, W - b.Right, H)};
    BitBltToDC(dc, 0, 0, *FBackNC, &bands[0]);
    if (!IsMaximized()) {
        if (b.Left > 0) BitBltToDC(dc, bands[1].Left, bands[1].Top, *FBackNC, &bands[1]);
        if (b.Right > 0) BitBltToDC(dc, bands[2].Left, bands[2].Top, *FBackNC, &bands[2]);
        if (b.Bottom > 0) BitBltToDC(dc, bands[3].Left, bands[3].Top, *FBackNC, &bands[3]);
    }
    ReleaseDC(h, dc);
}

void TVynStdForm::DoPaint() {
    HWND h = FormHandle();
    if (!h) return;
    TPaintStruct ps;
    HDC dc = BeginPaint(h, ps);
    if (dc && !FEffecter->FormBmp().Empty()) BitBltToDC(dc, 0, 0, FEffecter->FormBmp());
    EndPaint(h, ps);
}

void TVynStdForm::DrawCaption() {
    if (FCaptionRect.IsEmpty()) {
        // No caption shows: nothing of it can be hovered or pressed.
        for (auto& btn : FBtnList) {
            btn->SetVisible(false);
            btn->SetBtnRect({});
        }
        FLogoRect = {};
        FTitleRect = {};
        FCaptionBtnLeft = FCaptionRect.Right;
        DrawBorder();
        return;
    }
    DrawCaptionBack();
    if (OnVynCaptionPaint) OnVynCaptionPaint(this, FBackNC.get(), FCaptionRect);
    const bool bar = FCaptionBar && !IsDesigning();
    if (!bar) DrawLogo();
    DrawCaptionBtns();
    if (!bar) {
        DrawTitle();
    } else {
        // The bar lies over the caption up to the buttons, in the caption's colour when it has one.
        const TRect place{FCaptionRect.Left, FCaptionRect.Top, std::max(FCaptionRect.Left, FCaptionBtnLeft),
                          FCaptionRect.Bottom};
        if (FCaptionBar->Visible()) FCaptionBar->SetVisible(false);
        FCaptionBar->SetBounds(place.Left, place.Top, place.Width(), place.Height());
        FCaptionBar->SetTransparent(!FUseCaptionColor);
        if (FUseCaptionColor && FColorManager)
            FCaptionBar->SetColor(FCaptionActive ? FColorManager->Caption()->Active()
                                                 : FColorManager->Caption()->Normal());
        FCaptionBar->DrawDirectControl(FBackNC.get(), place, place);
        DrawLogo();
        DrawTitle();
        FCaptionBar->DrawContent(FBackNC.get(), place);
    }
    if (OnVynAfterCaptionPaint) OnVynAfterCaptionPaint(this, FBackNC.get(), FCaptionRect);
    DrawBorder();
}

void TVynStdForm::DrawCaptionBack() {
    FUseCaptionColor = false;
    if (TVynSkinItem* item = SkinItemAt(FSkinSet->Form())) {
        TBitmap32* src = item->GetBmp();
        if (!src || src->Empty()) return;
        const TRect area = item->GetDPIRect();
        const Integer band = std::min(area.Height(), VynRound(FCaptionSet->DefHeight() * ItemScale(item)));
        const TRect from{area.Left, area.Top, area.Right, area.Top + band};
        const TRect split = item->DPISplit();
        TOpaqueDraw opaque(src);
        if (split.Left < split.Right)
            DrawHorzSlices(FBackNC.get(), src, split, from, FCaptionRect);
        else
            src->DrawTo(*FBackNC, FCaptionRect, from);
        return;
    }
    TColor c = clWhite;
    if (FColorManager) {
        const TColor active = FColorManager->Caption()->Active(), normal = FColorManager->Caption()->Normal();
        c = (FCaptionActive || LayerWindow()) ? active : normal;
        FUseCaptionColor = active != normal;
    }
    if (OnCaptionGetColor) OnCaptionGetColor(this, c);
    if (c == clNone) {
        FUseCaptionColor = false;
        return;
    }
    FBackNC->FillRectS(FCaptionRect, VynColor32(c));
}

void TVynStdForm::DrawLogo() {
    FLogoRect = {};
    TVynSkinItem* item = SkinItemAt(FSkinSet->Logo());
    if (!item) return;
    const Integer w = DPIScale(Integer(item->DefWidth()), FDFactor), h = DPIScale(Integer(item->DefHeight()), FDFactor);
    const Integer capH = FCaptionRect.Height();
    const TRect r = Bounds(FCaptionRect.Left + FLogoSet->OffSetX(),
                           FCaptionRect.Top + FLogoSet->OffSetY() + (capH - h) / 2, w, h);
    TBitmap32* src = item->GetBmp();
    if (src && !src->Empty() && item->DPIWidth() > 0)
        DrawStateCellFrom(FBackNC.get(), src, item->DPIWidth(), 0, item->GetDPIRect(), r);
    FLogoRect = r;
}

void TVynStdForm::DrawCaptionBtns() {
    Integer x = FCaptionRect.Right - FBtnConfig->RightFix();
    const bool maxed = IsMaximized();
    for (size_t i = FBtnList.size(); i-- > 0;) {
        TVynCaptionBtn* b = FBtnList[i].get();
        const Integer code = CodeOf(i);
        bool shown = FFormBtns.Contains(b->BtnType());
        if ((code == VynBtnCodeMax && maxed) || (code == VynBtnCodeRestore && !maxed)) shown = false;
        b->SetVisible(shown);
        if (!shown) {
            b->SetBtnRect({});
            continue;
        }
        const Integer w = b->BtnWidth(), h = b->BtnHeight();
        const Integer top = FCaptionRect.Top + FBtnConfig->TopFix();
        const TRect r{x - w, top, x, top + h};
        b->SetBtnRect(r);
        x = r.Left - FBtnConfig->Margin();
        Integer state = 0;
        if (!b->Enabled() && b->BtnStateCount() == 4)
            state = 3;
        else if (FNcMouseDownAt == code)
            state = 2;
        else if (FNcMoveAt == code)
            state = 1;
        if (TVynSkinItem* item = b->SkinItem()) {
            TBitmap32* src = item->GetBmp();
            const Integer cw = item->DPIWidth();
            const TRect area = item->GetDPIRect();
            // A strip with fewer states than asked for shows its last one.
            const Integer cells = cw > 0 ? area.Width() / cw : 0;
            if (src && !src->Empty() && cells > 0)
                DrawStateCellFrom(FBackNC.get(), src, cw, std::min(state, cells - 1), area, r);
        } else if (TBitmap32* img = b->BuiltinImage()) {
            const Integer cw = GetValueByDPI(46);
            const Integer cells = cw > 0 ? img->Width() / cw : 0;
            if (cells > 0) DrawStateCell(FBackNC.get(), img, cw, std::min(state, cells - 1), r);
        }
        if (OnCaptionBtnAfterDraw) OnCaptionBtnAfterDraw(this, FBackNC.get(), b);
    }
    FCaptionBtnLeft = x;
}

void TVynStdForm::DrawTitle() {
    FTitleRect = {};
    const Integer capH = FCaptionRect.Height();
    const Integer left =
        FCaptionSet->OffSetX() + (SkinItemAt(FSkinSet->Logo()) ? FLogoRect.Right : FCaptionRect.Left);
    if (TVynSkinItem* item = SkinItemAt(FSkinSet->Caption())) {
        const Integer w = DPIScaleSetting(Integer(item->DefWidth()), FDFactor),
                      h = DPIScaleSetting(Integer(item->DefHeight()), FDFactor);
        const TRect r = Bounds(left, FCaptionRect.Top + FCaptionSet->OffSetY() + (capH - h) / 2, w, h);
        TBitmap32* src = item->GetBmp();
        if (src && !src->Empty() && item->DPIWidth() > 0)
            DrawStateCellFrom(FBackNC.get(), src, item->DPIWidth(), 0, item->GetDPIRect(), r);
        FTitleRect = r;
        FNeedShowCaptionHint = false;
        return;
    }
    if (FCaption.empty() && !FParentForm->Caption().empty()) FCaption = FParentForm->Caption();
    if (FCaption.empty()) {
        FNeedShowCaptionHint = false;
        return;
    }
    TFont font;
    font.Assign(*FCaptionSet->Font());
    if (FColorManager) {
        const TVynCaptionFontColor* fc = FColorManager->Font()->Caption();
        font.SetColor((FCaptionActive || LayerWindow()) ? fc->Active() : fc->Normal());
    }
    if (OnCaptionFontSelect) OnCaptionFontSelect(this, &font);
    FBackNC->SetFont(font);
    const TSize ext = FBackNC->TextExtent(FCaption);
    Integer right = left + ext.cx;
    FNeedShowCaptionHint = right > FCaptionBtnLeft;
    if (FNeedShowCaptionHint) right = FCaptionBtnLeft;
    const Integer top = FCaptionRect.Top + FCaptionSet->OffSetY() + (capH - ext.cy) / 2;
    const TRect r{left, top, std::max(left, right), top + ext.cy};
    if (!r.IsEmpty())
        DrawTextTo(FBackNC.get(), &font, r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                   FCaption);
    FTitleRect = r;
}

void TVynStdForm::DrawBorder() {
    if (!FShowBorder || IsMaximized()) return;
    const TRect b = FBorderSet->GetBorderSize();
    if (b.Left <= 0 && b.Top <= 0 && b.Right <= 0 && b.Bottom <= 0) return;
    TColor c = TColor(0x00C0C0C0);
    if (OnBorderGetColor)
        OnBorderGetColor(this, c);
    else if (FColorManager)
        c = !FParentForm->Enabled() ? FColorManager->Border()->Disable()
            : FCaptionActive        ? FColorManager->Border()->Active()
                                    : FColorManager->Border()->Normal();
    if (c == clNone) return;
    const TColor32 px = VynColor32(c);
    const Integer W = FBackNC->Width(), H = FBackNC->Height();
    const TRect pieces[8] = {
        {0, b.Top, b.Left, H - b.Bottom},         // left
        {0, H - b.Bottom, b.Left, H},             // bottom-left
        {b.Left, H - b.Bottom, W - b.Right, H},   // bottom
        {W - b.Right, H - b.Bottom, W, H},        // bottom-right
        {W - b.Right, b.Top, W, H - b.Bottom},    // right
        {W - b.Right, 0, W, b.Top},               // top-right
        {b.Left, 0, W - b.Right, b.Top},          // top
        {0, 0, b.Left, b.Top},                    // top-left
    };
    for (const TRect& r : pieces)
        if (!r.IsEmpty()) FBackNC->FillRectS(r, px);
}

void TVynStdForm::BuildClientBack() {
    const TRect c = FParentForm ? FParentForm->ClientRect() : TRect{};
    FBackClient->SetSize(std::max(0, c.Width()), std::max(0, c.Height()));
    FBackClientFor = c;
    FNeedReDraw = false;
    if (FBackClient->Empty()) return;
    const TRect all = FBackClient->BoundsRect();
    auto nineOrStretch = [&](TBitmap32* src, const TRect& split, const TRect& from) {
        if (!DrawNineSlices(FBackClient.get(), src, split, from, all)) src->DrawTo(*FBackClient, all, from);
    };
    if (TVynSkinItem* item = SkinItemAt(FSkinSet->Form())) {
        TBitmap32* src = item->GetBmp();
        if (src && !src->Empty()) {
            const TRect area = item->GetDPIRect();
            const Integer band = std::min(area.Height(), VynRound(FCaptionSet->DefHeight() * ItemScale(item)));
            nineOrStretch(src, item->DPISplit(), {area.Left, area.Top + band, area.Right, area.Bottom});
        }
    } else if (TVynSkinItem* back = SkinItemAt(FSkinSet->Back())) {
        TBitmap32* src = back->GetBmp();
        if (src && !src->Empty()) nineOrStretch(src, back->DPISplit(), back->GetDPIRect());
    } else {
        TColor col = clWhite;
        if (FColorManager) col = FColorManager->Form()->Main();
        if (OnFormGetColor) OnFormGetColor(this, col);
        if (col != clNone) FBackClient->FillRectS(all, VynColor32(col));
    }
    if (OnVynFormPaint) OnVynFormPaint(this, FBackClient.get(), all);
}

bool TVynStdForm::EraseBackground(HDC DC) {
    if (LayerWindow()) {
        if (DC && !FEffecter->FormBmp().Empty()) BitBltToDC(DC, 0, 0, FEffecter->FormBmp());
        return true;
    }
    if (FNeedReDraw || !FParentForm || FBackClientFor != FParentForm->ClientRect()) BuildClientBack();
    if (DC && !FBackClient->Empty()) BitBltToDC(DC, 0, 0, *FBackClient);
    return true;
}
