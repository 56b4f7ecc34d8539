// The form component's interface and defaults, the setting objects it publishes, the non-visual
// component bases and the frame containers.

#include "support/SvgTestSupport.h"
#include "vynui/core/VynUICore.h"
#include "vynui/skin/VynSkinManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Overrides only what the setting objects and frames call, and counts it.
class TRecordingFormComponent : public TVynFormComponent {
public:
    explicit TRecordingFormComponent(double Factor = 1.0) : TVynFormComponent(nullptr) { FDFactor = Factor; }
    int Repaints = 0, CaptionUpdates = 0, CaptionChanges = 0, Inits = 0, Dpis = 0, Notes = 0;
    void RePaintForm() override { ++Repaints; }
    void UpdateFormCaption() override { ++CaptionUpdates; }
    void DoCaptionChange() override { ++CaptionChanges; }
    void InitFrame(TVynUIBaseFrameControl*) override { ++Inits; }
    void SetFrameControlDpi(TVynUIBaseFrameControl*) override { ++Dpis; }
    void FrameNotify(TVynUIBaseFrameControl*) override { ++Notes; }
    TBitmap32* GetBuffer() override { return &Back; }
    TBitmap32 Back;
};

TEST(FormComponent, AbstractOperationsRaise) {
    TVynFormComponent f(nullptr);
    TRect r;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"RePaintForm", [&] { f.RePaintForm(); }},
        {"SetGetControlBack", [&] { f.SetGetControlBack(); }},
        {"GetClientRect", [&] { f.GetClientRect(nullptr); }},
        {"GetBuffer", [&] { f.GetBuffer(); }},
        {"GetWorkRect", [&] { f.GetWorkRect(); }},
        {"GetImgBack", [&] { f.GetImgBack(); }},
        {"DoFramePaint", [&] { f.DoFramePaint(nullptr); }},
        {"NormalizePoint", [&] { f.NormalizePoint({}); }},
        {"BindControl", [&] { f.BindControl(nullptr); }},
        {"UpdateCaptionBtnHint", [&] { f.UpdateCaptionBtnHint(); }},
        {"UpdateTopLayer", [&] { f.UpdateTopLayer(nullptr, true); }},
        {"GetParentForm", [&] { f.GetParentForm(); }},
        {"GetValueByDPI", [&] { f.GetValueByDPI(1); }},
        {"GetFontValueByDPI", [&] { f.GetFontValueByDPI(1); }},
        {"GetRectByDPI", [&] { f.GetRectByDPI(r); }},
        {"DoCaptionChange", [&] { f.DoCaptionChange(); }},
        {"InitFrame", [&] { f.InitFrame(nullptr); }},
        {"ActiveCaptionHint", [&] { f.ActiveCaptionHint({}, ""); }},
        {"HideCaptionHint", [&] { f.HideCaptionHint(); }},
        {"UpdateFormCaption", [&] { f.UpdateFormCaption(); }},
        {"Lock", [&] { f.Lock(); }},
        {"UnLock", [&] { f.UnLock(); }},
        {"SetFrameControlDpi", [&] { f.SetFrameControlDpi(nullptr); }},
        {"IsMenuShow", [&] { f.IsMenuShow(); }},
        {"MenuShow", [&] { f.MenuShow(nullptr); }},
        {"MenuClose", [&] { f.MenuClose(nullptr); }},
        {"CtrlMouseDown", [&] { f.CtrlMouseDown(nullptr); }},
        {"AskFormUpdateRect", [&] { f.AskFormUpdateRect(r); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_THROW(call(), EAbstractError) << name;
}

TEST(FormComponent, TheBaseAnswersHarmlessDefaults) {
    TVynFormComponent f(nullptr);
    TMessage msg{};
    EXPECT_FALSE(f.IsLock());
    EXPECT_EQ(f.PopupHandle(), nullptr);
    EXPECT_TRUE(f.CaptionRect().IsEmpty());
    EXPECT_FALSE(f.Minimized());
    EXPECT_FALSE(f.DoWithShortCut(msg));
    EXPECT_FALSE(f.DoWithMouseWhell(msg));
    EXPECT_EQ(f.Dfactor(), 1.0);
    EXPECT_TRUE(f.UseSvgRes());
    f.SetUseSvgRes(false);
    f.SetSizeAble(true);
    EXPECT_FALSE(f.UseSvgRes());
    EXPECT_TRUE(f.Sizeable());
    EXPECT_NO_THROW(f.CtrlSnapShot(nullptr, nullptr));
    EXPECT_NO_THROW(f.FormSnapShot(nullptr, nullptr));
    EXPECT_NO_THROW(f.FrameNotify(nullptr));
}

TEST(FormComponent, AFreedManagerIsForgotten) {
    TVynFormComponent f(nullptr);
    TVynSkinSetComponent set(nullptr);
    {
        TVynSkinManager m(nullptr);
        f.SetSkinManager(&m);
        set.SetSkinManager(&m);
        EXPECT_EQ(f.SkinManager(), &m);
        EXPECT_EQ(set.SkinManager(), &m);
    }
    EXPECT_EQ(f.SkinManager(), nullptr);
    EXPECT_EQ(set.SkinManager(), nullptr);
}

TEST(FormSkinSet, BackgroundsRepaintTheWindowOthersTheCaption) {
    TRecordingFormComponent f;
    TVynFormSkinSet s(&f);
    EXPECT_EQ(s.Back(), -1);
    EXPECT_EQ(s.BtnTheme(), -1);
    s.SetBack(2);
    s.SetForm(3);
    EXPECT_EQ(f.Repaints, 2);
    EXPECT_EQ(f.CaptionUpdates, 0);
    for (auto set :
         {&TVynFormSkinSet::SetLogo, &TVynFormSkinSet::SetCaption, &TVynFormSkinSet::SetBtnMin,
          &TVynFormSkinSet::SetBtnMax, &TVynFormSkinSet::SetBtnRestore, &TVynFormSkinSet::SetBtnClose,
          &TVynFormSkinSet::SetBtnMenu, &TVynFormSkinSet::SetBtnTheme})
        (s.*set)(1);
    EXPECT_EQ(f.CaptionUpdates, 8);
    EXPECT_EQ(f.Repaints, 2);
    s.SetBack(2);
    s.SetBtnClose(1);
    EXPECT_EQ(f.Repaints + f.CaptionUpdates, 10) << "an unchanged value does nothing";
}

TEST(CaptionSet, HeightHidesAndScalesAboveOne) {
    struct TCase {
        double Factor;
        bool Visible;
        Integer Height, OffSetX;
    } cases[] = {{1.0, true, 32, 4}, {1.5, true, 48, 6}, {0.8, true, 32, 4}, {1.5, false, 0, 6}};
    for (const TCase& c : cases) {
        TRecordingFormComponent f(c.Factor);
        TVynCaptionSet s(&f);
        s.SetVisible(c.Visible);
        EXPECT_EQ(s.Height(), c.Height) << c.Factor << c.Visible;
        EXPECT_EQ(s.DefHeight(), 32);
        EXPECT_EQ(s.OffSetX(), c.OffSetX) << c.Factor;
        EXPECT_EQ(s.OffSetY(), 0);
        EXPECT_EQ(s.Font()->Color(), clCaptionText);
    }
}

TEST(CaptionSet, SettersTellTheOwnerWhatChanged) {
    TRecordingFormComponent f;
    TVynCaptionSet s(&f);
    s.SetHeight(30);
    s.SetVisible(false);
    s.SetFont(TFont());
    EXPECT_EQ(f.CaptionChanges, 3);
    s.SetOffSetX(6);
    s.SetOffSetY(1);
    EXPECT_EQ(f.CaptionUpdates, 2);
    s.SetHeight(30);
    s.SetOffSetX(6);
    EXPECT_EQ(f.CaptionChanges + f.CaptionUpdates, 5);
    TVynLogoSet logo(&f);
    logo.SetOffSetX(8);
    EXPECT_EQ(f.CaptionUpdates, 3);
}

TEST(FormBtnConfig, DefaultsScaleOnlyAboveOne) {
    struct TCase {
        double Factor;
        Integer Margin, TopFix, RightFix;
    } cases[] = {{1.0, 4, 0, 2}, {0.8, 4, 0, 2}, {1.5, 6, 0, 3}};
    for (const TCase& c : cases) {
        TRecordingFormComponent f(c.Factor);
        TFormBtnConfig b(&f);
        EXPECT_EQ(b.Margin(), c.Margin) << c.Factor;
        EXPECT_EQ(b.TopFix(), c.TopFix) << c.Factor;
        EXPECT_EQ(b.RightFix(), c.RightFix) << c.Factor;
        TVynLogoSet l(&f);
        EXPECT_EQ(l.OffSetX(), c.Margin) << "the logo starts 4 in as well";
    }
}

TEST(SizeFixer, ValidWhenAnyLimitIsSet) {
    struct TCase {
        Integer MinW, MinH, MaxW, MaxH;
        bool Valid;
    } cases[] = {{0, 0, 0, 0, false}, {1, 0, 0, 0, true}, {0, 0, 0, 5, true}, {-1, -1, -1, -1, false}};
    for (const TCase& c : cases) {
        TVynSizeFixer s;
        s.SetMinWidth(c.MinW);
        s.SetMinHeight(c.MinH);
        s.SetMaxWidth(c.MaxW);
        s.SetMaxHeight(c.MaxH);
        EXPECT_EQ(s.Vaild(), c.Valid) << c.MinW << c.MaxH;
    }
}

TEST(NonVisComponent, DefaultsAndTheBoundFormComponentsChoice) {
    TVynNonVisComponent n(nullptr);
    TMessage msg{};
    EXPECT_EQ(n.ShowTime(), 300);
    EXPECT_EQ(n.HideTime(), 300);
    EXPECT_EQ(n.ShowStyle(), VfsNone);
    EXPECT_EQ(n.GetDFactor(), 1.0);
    EXPECT_EQ(n.GetSkinManager(), nullptr);
    EXPECT_FALSE(n.DoWithShortCut(msg));
    EXPECT_TRUE(n.UseSvgRes());
    {
        TRecordingFormComponent f;
        f.SetUseSvgRes(false);
        n.SetDDForm(&f);
        EXPECT_FALSE(n.UseSvgRes());
    }
    EXPECT_EQ(n.DDForm(), nullptr) << "forgotten when freed";
    EXPECT_TRUE(n.UseSvgRes());
}

TEST(PopupComponent, DoPopupRemembersTheAskerAndPopsUpWithoutFocus) {
    struct TPopup : TVynPopupComponent {
        TPopup() : TVynPopupComponent(nullptr) {}
        std::vector<std::tuple<Integer, Integer, bool>> Calls;
        void Popup(Integer x, Integer y, bool GetFocus) override { Calls.emplace_back(x, y, GetFocus); }
    } p;
    TComponent asker(nullptr);
    p.DoPopup(&asker, 10, 20);
    EXPECT_EQ(p.PopupComponent(), &asker);
    ASSERT_EQ(p.Calls.size(), 1u);
    EXPECT_EQ(p.Calls[0], std::make_tuple(10, 20, false));
    EXPECT_FALSE(p.MenuShowing());
}

TEST(FrameControl, NeverTakesTheMouseAndReportsToItsFormComponent) {
    TRecordingFormComponent f(1.5);
    auto* frame = new TVynUIBaseFrameControl(&f);
    EXPECT_EQ(f.Inits, 1);
    EXPECT_EQ(frame->Dfactor(), 1.5);
    EXPECT_EQ(frame->GetValueByDPI(5), 8);
    EXPECT_TRUE(frame->Transparent());
    EXPECT_EQ(frame->Alpha(), 255);
    EXPECT_EQ(frame->Effect(), VfeNone);
    EXPECT_TRUE(frame->CanDraw());
    EXPECT_FALSE(frame->VirtualFrame());
    EXPECT_EQ(frame->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    frame->NotifyFormComponent();
    EXPECT_EQ(f.Notes, 1);
    frame->SetDesigning(true);
    EXPECT_EQ(frame->Dfactor(), 1.0);
    EXPECT_EQ(frame->GetValueByDPI(5), 5);
    EXPECT_NE(frame->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    delete frame;

    TVynDDFrame dd(nullptr);
    EXPECT_EQ(dd.Color(), clNone);
    EXPECT_EQ(dd.Alpha(), 255);
    EXPECT_EQ(dd.Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    TBitmap32 mask(3, 2);
    mask.Clear(clRed32);
    dd.SetImgMask(&mask);
    EXPECT_EQ(dd.ImgMask()->Width(), 3);
    EXPECT_NE(dd.ImgMask(), &mask) << "a copy";
}

TEST(FrameControl, ItsBufferShowsThePictureUnderItOrItsColour) {
    TRecordingFormComponent f;
    f.Back.SetSize(100, 100);
    for (Integer y = 0; y < 100; ++y)
        for (Integer x = 0; x < 100; ++x)
            f.Back.SetPixel(x, y, Color32(Byte(x), Byte(y), 7));
    TForm form(nullptr);
    auto* frame = new TVynUIBaseFrameControl(&f);
    frame->SetParent(&form);
    EXPECT_EQ(f.Dpis, 1) << "a new parent pushes the factor";
    frame->SetBounds(10, 20, 30, 15);
    EXPECT_EQ(frame->WorkRect(), Rect(10, 20, 40, 35));
    TBitmap32* b = frame->Buffer();
    ASSERT_EQ(b->Width(), 30);
    ASSERT_EQ(b->Height(), 15);
    EXPECT_EQ(b->Pixel(0, 0), Color32(10, 20, 7));
    EXPECT_EQ(b->Pixel(29, 14), Color32(39, 34, 7));

    frame->SetTransparent(false);
    frame->SetColor(clRed);
    EXPECT_EQ(frame->Buffer()->Pixel(5, 5), 0xFFFF0000u);
    frame->SetParent(nullptr);
    delete frame;
}

} // namespace
