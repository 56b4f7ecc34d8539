#pragma once
// The SVG control: one SVG document (from a file, a stream, XML text, its own stored text or a skin
// item) rendered onto a 32-bit bitmap at a requested size, with its SMIL animation played on a
// 125 ms clock. The platform's renderer draws still documents only, so the clock is ours: every
// frame the animator applies the animations at the current time to our own copy of the document
// and the renderer draws the result.

#include "platform/gfx/GR32.h"
#include "platform/gfx/SvgRenderer.h"
#include "platform/rtl/Classes.h"
#include "vynui/core/VynUICore.h"

#include <memory>

class TVynSVG;
class TVynSkinItem;
class TVynSkinManager;
class TTimer;

// One parsed document and what it needs to be drawn at any time of its animation.
class TVynSvgDocument {
public:
    TVynSvgDocument();
    ~TVynSvgDocument();
    TVynSvgDocument(const TVynSvgDocument&) = delete;
    TVynSvgDocument& operator=(const TVynSvgDocument&) = delete;

    // Parses Xml; false (and the document empty) when it is not an SVG document we can draw.
    bool Parse(const String& Xml);
    void Clear();
    bool Empty() const;
    const String& Source() const { return FSource; }
    // Draw only the element with this id (empty: the whole document); false when there is none.
    bool SelectElement(const String& Id);
    // The intrinsic size in pixels; 0 x 0 when the document gives none.
    void IntrinsicSize(double& W, double& H) const;
    bool HasAnimations() const;
    // The document's clock in milliseconds; the next Render shows that moment.
    double Time() const { return FTime; }
    void SetTime(double Ms) { FTime = Ms; }
    // Draws the document at the current time into Dst (cleared beforehand by the caller), placed by
    // Align; AutoViewBox fits a document without a size to its drawing. False when drawing fails.
    bool Render(TBitmap32& Dst, TSVGAspectRatioAlign Align, bool AutoViewBox);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    String FSource;
    double FTime = 0;
};

class TVynSvgSkinSet : public TVynBaseNoVisSkinSet {
public:
    explicit TVynSvgSkinSet(TVynSVG* AOwner);

    TVynSkinOrder Graph() const { return FGraph; }
    void SetGraph(TVynSkinOrder Value);

    void Assign(TPersistent* Source) override;

private:
    TVynSVG* FOwnerSvg;
    TVynSkinOrder FGraph = -1;
};

class TVynSVG : public TVynNonVisComponent {
public:
    explicit TVynSVG(TComponent* AOwner);
    ~TVynSVG() override;

    // Loading. Errors never leave the control: a failed load keeps the previous ID and animation.
    void LoadFromFile(const String& AFileName);
    void LoadFromStream(TStream* AStream);
    // Parse False renders the document already held.
    void LoadFromXml(const String& AXml, bool Parse = true);
    // The item's documents side by side, one cell each.
    void LoadFromSkinItem(TVynSkinItem* SkinItem);

    // Renders the current state at the target's size and blends it into Dstbmp.
    void DrawTo(TBitmap32* Dstbmp, Integer ALeft, Integer ATop, Integer Awidth, Integer Aheight);
    void DrawTo(TBitmap32* Dstbmp, const TRect& dstRect);

    void StartAnimate();
    void PasueAnimate();
    bool IsAnimate() const;
    bool HasAnimations() const;
    double FPS() const;
    double AnimationTime() const;
    void SetAnimationTime(double Value);

    // Published settings.
    const String& GroupID() const { return FGroupID; }
    void SetGroupID(const String& Value);
    bool AutoViewBox() const { return FAutoViewBox; }
    void SetAutoViewBox(bool Value);
    TSVGAspectRatioAlign AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(TSVGAspectRatioAlign Value);
    // Scaled above a factor of 1.0; the stored value otherwise.
    Integer Width() const { return GetWidth(); }
    Integer Height() const { return GetHeight(); }
    Integer GetWidth() const { return DPIScaleSetting(FWidth, Factor()); }
    Integer GetHeight() const { return DPIScaleSetting(FHeight, Factor()); }
    void SetWidth(Integer Value) { FWidth = Value; }
    void SetHeight(Integer Value) { FHeight = Value; }
    Integer DefWidth() const { return DPIScaleSetting(FDefWidth, Factor()); }
    Integer DefHeight() const { return DPIScaleSetting(FDefHeight, Factor()); }
    void SetDefWidth(Integer Value) { FDefWidth = Value; }
    void SetDefHeight(Integer Value) { FDefHeight = Value; }
    Integer StoredWidth() const { return FWidth; }
    Integer StoredHeight() const { return FHeight; }
    TStringList* Svg() const { return FSvg.get(); }
    void SetSvg(const TStrings* Value);
    TVynSvgSkinSet* SkinSet() const { return FSkinSet.get(); }
    // The stored form of Svg: zlib at the default level, no length prefix; empty without text.
    TBytes SvgContent() const;
    // Raises EReadError on damaged data.
    void SetSvgContent(const TBytes& Data);

    double SrcWidth() const { return FSrcWidth; }
    double SrcHeight() const { return FSrcHeight; }
    const String& SourceXml() const { return FSVGRoot->Source(); }
    TBitmap32* SvgBmp() const { return FSvgBmp.get(); }
    bool IsValid() const { return !FSvgBmp->Empty(); }
    const String& ID() const { return FID; }
    // The scale this control renders at: 1.0 while designing, its form component's, or the screen's.
    double Factor() const;
    TVynSkinManager* FindSkinManager() const;

    // Published events.
    TNotifyEvent OnAniPaint;
    TNotifyEvent OnSample;
    TNotifyEvent OnChange;

    TVynSkinManager* GetSkinManager() override { return FindSkinManager(); }
    double GetDFactor() override { return Factor(); }

protected:
    void Loaded() override;

private:
    friend class TVynSvgSkinSet;
    enum TLoadKind { lkFile, lkStream, lkXml };

    void LoadText(const String& Text, TLoadKind Kind, bool Parse);
    void SetupAnimation();
    void TimerTick(TObject* Sender);
    void RenderFrame();
    void SkinGraphChanged();
    void Changed();

    std::unique_ptr<TVynSvgDocument> FSVGRoot;
    bool FRC = false; // rendered at least once: a frame has a context to draw into
    Integer FWidth = 0;
    Integer FHeight = 0;
    double FSrcWidth = 0;
    double FSrcHeight = 0;
    Integer FDefWidth = 128;
    Integer FDefHeight = 128;
    std::unique_ptr<TBitmap32> FSvgBmp;
    Integer FRecursion = 0;
    std::unique_ptr<TTimer> FAnimationTimer;
    bool FPaused = false;
    bool FAutoViewBox = true;
    TSVGAspectRatioAlign FAspectRatio = arXMidYMid;
    std::unique_ptr<TVynSvgSkinSet> FSkinSet;
    String FGroupID;
    std::unique_ptr<TStringList> FSvg;
    String FID;
    UInt64 FLastTick = 0;
    double FFps = 0;
};
