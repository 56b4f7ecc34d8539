#include "vynui/skin/VynSvg.h"

#include "platform/gfx/SvgRenderer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Hash.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLib.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvgAnimator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT SampleInterval = 125;
// A text larger than this is not a picture we draw.
constexpr Int64 MaxSvgText = 64 << 20;

void PrepareBitmap(TBitmap32& B) {
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

} // namespace

// ---- TVynSvgDocument ------------------------------------------------------------------------------

struct TVynSvgDocument::TImpl {
    TVynSvgAnimator Animator;
    TSvgRenderer Renderer;
    double FrameTime = std::nan(""); // the moment the renderer's frame shows
};

TVynSvgDocument::TVynSvgDocument() = default;
TVynSvgDocument::~TVynSvgDocument() = default;

void TVynSvgDocument::Clear() {
    FImpl.reset();
    FSource.clear();
    FTime = 0;
}

bool TVynSvgDocument::Empty() const {
    return !FImpl;
}

bool TVynSvgDocument::Parse(const String& Xml) {
    Clear();
    if (Xml.empty() || Int64(Xml.size()) > MaxSvgText) return false;
    auto impl = std::make_unique<TImpl>();
    if (!impl->Animator.Load(Xml) || !impl->Renderer.Load(Xml)) return false;
    FImpl = std::move(impl);
    FSource = Xml;
    return true;
}

bool TVynSvgDocument::SelectElement(const String& Id) {
    return FImpl && FImpl->Renderer.SelectElement(Id);
}

void TVynSvgDocument::IntrinsicSize(double& W, double& H) const {
    W = H = 0;
    if (FImpl) FImpl->Renderer.IntrinsicSize(W, H);
}

bool TVynSvgDocument::HasAnimations() const {
    return FImpl && FImpl->Animator.HasAnimations();
}

bool TVynSvgDocument::Render(TBitmap32& Dst, TSVGAspectRatioAlign Align, bool AutoViewBox) {
    if (!FImpl || Dst.Empty()) return false;
    // A still document is drawn as loaded; a moving one from its text at the current time, made
    // once per moment.
    if (FImpl->Animator.Animates() && !(FImpl->FrameTime == FTime)) {
        FImpl->Renderer.SetFrame(FImpl->Animator.TextAt(FTime));
        FImpl->FrameTime = FTime;
    }
    return FImpl->Renderer.Render(Dst, Align, AutoViewBox);
}

// ---- TVynSvgSkinSet -------------------------------------------------------------------------------

TVynSvgSkinSet::TVynSvgSkinSet(TVynSVG* AOwner) : TVynBaseNoVisSkinSet(AOwner), FOwnerSvg(AOwner) {}

void TVynSvgSkinSet::SetGraph(TVynSkinOrder Value) {
    if (Value == FGraph) return;
    const TVynSkinOrder old = FGraph;
    FGraph = Value;
    try {
        if (FOwnerSvg) FOwnerSvg->SkinGraphChanged();
    } catch (...) {
        FGraph = old;
        throw;
    }
}

void TVynSvgSkinSet::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TVynSvgSkinSet*>(Source)) return SetGraph(s->FGraph);
    TPersistent::Assign(Source);
}

// ---- TVynSVG --------------------------------------------------------------------------------------

TVynSVG::TVynSVG(TComponent* AOwner)
    : TVynNonVisComponent(AOwner), FSVGRoot(std::make_unique<TVynSvgDocument>()),
      FSvgBmp(std::make_unique<TBitmap32>()), FSkinSet(std::make_unique<TVynSvgSkinSet>(this)),
      FSvg(std::make_unique<TStringList>()) {
    PrepareBitmap(*FSvgBmp);
}

TVynSVG::~TVynSVG() {
    if (FAnimationTimer) {
        FAnimationTimer->SetEnabled(false);
        FAnimationTimer->OnTimer = nullptr;
        FAnimationTimer.reset();
    }
    FSkinSet.reset();
    FSVGRoot.reset();
}

double TVynSVG::Factor() const {
    if (IsDesigning()) return 1.0;
    if (FDDForm) return FDDForm->Dfactor();
    if (!Screen) return 1.0;
    Integer ppi = Screen->PixelsPerInch();
    return ppi > 0 ? ppi / 96.0 : 1.0;
}

TVynSkinManager* TVynSVG::FindSkinManager() const {
    if (IsDesigning()) {
        if (TComponent* form = Owner()) {
            for (Integer i = 0; i < form->ComponentCount(); ++i)
                if (auto* s = dynamic_cast<TVynSkinSetComponent*>(form->Components(i)); s && s->SkinManager())
                    return s->SkinManager();
            if (TVynFormComponent* f = FindFormComponent(form))
                if (TVynSkinManager* m = f->SkinManager()) return m;
        }
        return DefaultSkinManager();
    }
    if (FDDForm)
        if (TVynSkinManager* m = FDDForm->SkinManager()) return m;
    return DefaultSkinManager();
}

void TVynSVG::LoadFromFile(const String& AFileName) {
    String text;
    try {
        TFileStream fs(AFileName, fmOpenRead | fmShareDenyWrite);
        Int64 n = fs.Size();
        if (n <= 0 || n > MaxSvgText) return;
        text.resize(size_t(n));
        fs.ReadBuffer(text.data(), n);
    } catch (const Exception&) {
        return;
    }
    LoadText(text, lkFile, true);
}

void TVynSVG::LoadFromStream(TStream* AStream) {
    if (!AStream) return;
    String text;
    try {
        Int64 n = AStream->Size() - AStream->Position();
        if (n <= 0 || n > MaxSvgText) return;
        text.resize(size_t(n));
        AStream->ReadBuffer(text.data(), n);
    } catch (const Exception&) {
        return;
    }
    LoadText(text, lkStream, true);
}

void TVynSVG::LoadFromXml(const String& AXml, bool Parse) {
    LoadText(AXml, lkXml, Parse);
}

void TVynSVG::LoadText(const String& Text, TLoadKind Kind, bool Parse) {
    // A text that does not parse, or whose picture would pass the render budget, leaves the
    // document, picture, ID and animation as they were.
    std::unique_ptr<TVynSvgDocument> parsed;
    TVynSvgDocument* doc = FSVGRoot.get();
    if (Parse) {
        parsed = std::make_unique<TVynSvgDocument>();
        if (!parsed->Parse(Text)) return;
        if (!FGroupID.empty() && !parsed->SelectElement(FGroupID)) return;
        doc = parsed.get();
    } else if (!FGroupID.empty() && !FSVGRoot->SelectElement(FGroupID)) {
        return;
    }
    double sw = 0, sh = 0;
    Integer w = 0, h = 0;
    if (!doc->Empty()) {
        doc->IntrinsicSize(sw, sh);
        const Integer iw = VynRound(std::min(sw, double(SvgMaxRenderSide)));
        const Integer ih = VynRound(std::min(sh, double(SvgMaxRenderSide)));
        if (Kind == lkXml) {
            if (FWidth > 0)
                w = FWidth, h = FHeight;
            else if (FHeight <= 0)
                w = iw, h = ih;
        } else if (FWidth > 0 || FHeight > 0) {
            w = GetWidth(), h = GetHeight();
        } else {
            w = iw, h = ih;
        }
        if (w <= 0 || h <= 0) w = FDefWidth, h = FDefHeight;
        if (!SvgRenderFits(w, h)) return;
    }
    if (parsed) FSVGRoot = std::move(parsed);
    if (!FSVGRoot->Empty()) {
        FSrcWidth = sw;
        FSrcHeight = sh;
        FSvgBmp->SetSize(w, h);
        FSvgBmp->Clear(0);
        PrepareBitmap(*FSvgBmp);
        if (Kind == lkStream)
            FSVGRoot->Render(*FSvgBmp, arXMidYMid, true);
        else
            FSVGRoot->Render(*FSvgBmp, FAspectRatio, FAutoViewBox);
        FRC = true;
    }
    FID = MD5Hex(FSVGRoot->Source());
    SetupAnimation();
}

void TVynSVG::LoadFromSkinItem(TVynSkinItem* SkinItem) {
    if (!SkinItem) return;
    try {
        if (FWidth <= 0 && FHeight <= 0) {
            FWidth = Integer(SkinItem->DefWidth() * SkinItem->StateCount() * SkinItem->ImgCount());
            FHeight = Integer(SkinItem->DefHeight());
        }
        const Integer n = SkinItem->SvgData()->SvgCount();
        const Integer w = GetWidth(), h = GetHeight();
        if (n <= 0 || !SvgRenderFits(w, h)) return;
        FSvgBmp->SetSize(w, h);
        FSvgBmp->Clear(0);
        PrepareBitmap(*FSvgBmp);
        const Integer cell = w / n;
        for (Integer i = 0; i < n; ++i) {
            FSVGRoot->Clear();
            if (!FSVGRoot->Parse(SkinItem->SvgData()->GetSvgs(i))) return;
            FSVGRoot->IntrinsicSize(FSrcWidth, FSrcHeight);
            if (n == 1) {
                FSVGRoot->Render(*FSvgBmp, FAspectRatio, FAutoViewBox);
            } else if (cell > 0) {
                TBitmap32 tmp(cell, h);
                tmp.Clear(0);
                FSVGRoot->Render(tmp, FAspectRatio, FAutoViewBox);
                tmp.SetDrawMode(dmOpaque);
                tmp.DrawTo(*FSvgBmp, cell * i, 0);
            }
        }
        FRC = true;
    } catch (const Exception&) {
        return;
    }
    FID = SkinItem->SvgData()->ID();
    SetupAnimation();
}

void TVynSVG::DrawTo(TBitmap32* Dstbmp, Integer ALeft, Integer ATop, Integer Awidth, Integer Aheight) {
    if (!Dstbmp || FSVGRoot->Empty() || !SvgRenderFits(Awidth, Aheight)) return;
    FSvgBmp->SetSize(Awidth, Aheight);
    FSvgBmp->Clear(0);
    PrepareBitmap(*FSvgBmp);
    FSVGRoot->Render(*FSvgBmp, FAspectRatio, FAutoViewBox);
    FRC = true;
    FSvgBmp->DrawTo(*Dstbmp, Bounds(ALeft, ATop, Awidth, Aheight));
}

void TVynSVG::DrawTo(TBitmap32* Dstbmp, const TRect& dstRect) {
    DrawTo(Dstbmp, dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height());
}

// ---- animation ----------------------------------------------------------------------------------

bool TVynSVG::HasAnimations() const {
    return FSVGRoot->HasAnimations();
}

void TVynSVG::SetupAnimation() {
    if (!HasAnimations() || FAnimationTimer) return;
    FAnimationTimer = std::make_unique<TTimer>(nullptr);
    FAnimationTimer->SetEnabled(false);
    FAnimationTimer->SetInterval(SampleInterval);
    FAnimationTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
}

void TVynSVG::StartAnimate() {
    if (!FAnimationTimer) return;
    FPaused = false;
    FLastTick = TimerClock()->NowMs();
    FAnimationTimer->SetEnabled(true);
}

void TVynSVG::PasueAnimate() {
    if (!FAnimationTimer) return;
    FAnimationTimer->SetEnabled(false);
    FPaused = true;
}

bool TVynSVG::IsAnimate() const {
    return FAnimationTimer && FAnimationTimer->Enabled() && !FPaused;
}

double TVynSVG::FPS() const {
    return FAnimationTimer ? FFps : 0.0;
}

double TVynSVG::AnimationTime() const {
    return FSVGRoot->Empty() ? 0.0 : FSVGRoot->Time();
}

void TVynSVG::SetAnimationTime(double Value) {
    if (!FSVGRoot->Empty()) FSVGRoot->SetTime(Value);
}

// The clock follows the timer's own clock, so a late tick shows the moment it was really due for.
void TVynSVG::TimerTick(TObject*) {
    const UInt64 now = TimerClock()->NowMs();
    const UInt64 delta = now > FLastTick ? now - FLastTick : 0;
    FLastTick = now;
    if (delta > 0) {
        const double fps = 1000.0 / double(delta);
        FFps = FFps > 0 ? FFps * 0.75 + fps * 0.25 : fps;
    }
    if (OnSample) OnSample(this);
    if (!FSVGRoot->Empty()) FSVGRoot->SetTime(FSVGRoot->Time() + double(delta));
    RenderFrame();
}

void TVynSVG::RenderFrame() {
    if ((ComponentState() & csDestroying) || !FRC || FSvgBmp->Empty() || FRecursion > 0) return;
    ++FRecursion;
    FSvgBmp->Clear(0);
    FSVGRoot->Render(*FSvgBmp, arXMidYMid, true);
    --FRecursion;
    if (OnAniPaint) OnAniPaint(this);
}

// ---- settings -----------------------------------------------------------------------------------

void TVynSVG::Changed() {
    if (OnChange) OnChange(this);
}

void TVynSVG::SetGroupID(const String& Value) {
    if (Value == FGroupID) return;
    FGroupID = Value;
    if (String src = SourceXml(); !src.empty()) {
        LoadFromXml(src, true);
        Changed();
    }
}

void TVynSVG::SetAutoViewBox(bool Value) {
    if (Value == FAutoViewBox) return;
    FAutoViewBox = Value;
    if (String src = SourceXml(); !src.empty()) {
        LoadFromXml(src, true);
        Changed();
    }
}

void TVynSVG::SetAspectRatio(TSVGAspectRatioAlign Value) {
    if (Value == FAspectRatio) return;
    FAspectRatio = Value;
    if (String src = SourceXml(); !src.empty()) {
        LoadFromXml(src, true);
        Changed();
    }
}

void TVynSVG::SetSvg(const TStrings* Value) {
    if (Value == FSvg.get()) return;
    if (Value)
        FSvg->Assign(const_cast<TStrings*>(Value));
    else
        FSvg->Clear();
    if (String text = FSvg->Text(); !text.empty()) LoadFromXml(text, true);
    Changed();
}

TBytes TVynSVG::SvgContent() const {
    if (FSvg->Count() == 0) return {};
    String t = FSvg->Text();
    return ZCompress(t.data(), t.size());
}

void TVynSVG::SetSvgContent(const TBytes& Data) {
    String text;
    try {
        std::vector<uint8_t> raw = ZDecompress(Data.data(), Data.size(), size_t(MaxSvgText));
        text.assign(raw.begin(), raw.end());
    } catch (const Exception& e) {
        throw EReadError("SVG content: " + e.Message());
    }
    FSvg->SetText(text);
}

void TVynSVG::Loaded() {
    TVynNonVisComponent::Loaded();
    if (!IsDesigning() && FSvg->Count() > 0) LoadFromXml(FSvg->Text(), true);
}

void TVynSVG::SkinGraphChanged() {
    const TVynSkinOrder g = FSkinSet->Graph();
    if (g == -1) {
        FSVGRoot->Clear();
        FSvgBmp->Delete();
        Changed();
        return;
    }
    if (TVynSkinManager* m = FindSkinManager()) {
        TVynSkinItem* item = m->Skins()->Items(g);
        if (!item->IsSvg()) return;
        LoadFromSkinItem(item);
    }
    Changed();
}

// ---- the skin manager's renderer ------------------------------------------------------------------

namespace {

class TSvgSkinDocument : public TVynSkinSvgDocument {
public:
    TVynSVG Svg{nullptr};
    double SrcWidth() const override { return Svg.SrcWidth(); }
    double SrcHeight() const override { return Svg.SrcHeight(); }
    const TBitmap32& Bitmap() const override { return *Svg.SvgBmp(); }
    String SourceXml() const override { return Svg.SourceXml(); }
    void DrawTo(TBitmap32& Dst, const TRect& DstRect) override { Svg.DrawTo(&Dst, DstRect); }
};

class TSvgSkinRenderer : public TVynSkinSvgRenderer {
public:
    ~TSvgSkinRenderer() override {
        if (SkinSvgRenderer() == this) SetSkinSvgRenderer(nullptr);
    }
    bool RenderSkinItem(TVynSkinItem& Item, Integer Width, Integer Height, TBitmap32& Result) override {
        TVynSVG svg(nullptr);
        svg.SetWidth(Width);
        svg.SetHeight(Height);
        svg.LoadFromSkinItem(&Item);
        if (!svg.IsValid()) return false;
        Result.Assign(*svg.SvgBmp());
        return true;
    }
    std::unique_ptr<TVynSkinSvgDocument> LoadDocument(const String& SvgTxt) override {
        auto doc = std::make_unique<TSvgSkinDocument>();
        doc->Svg.LoadFromXml(SvgTxt, true);
        if (!doc->Svg.IsValid()) return nullptr;
        return doc;
    }
};

TSvgSkinRenderer GSkinRenderer;

// Skin items draw their SVG pictures through us from the start.
const bool GRegistered = [] {
    SetSkinSvgRenderer(&GSkinRenderer);
    return true;
}();

} // namespace
