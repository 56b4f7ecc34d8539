#include "app/uMain.h"

#include "app/HelpPages.h"
#include "app/MainSkin.h"

#include "common/Translation.h"
#include "i18n/LanguageFonts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/AppPaths.h"
#include "platform/ui/Application.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/controls/VynPanel.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynStdForm.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"

#include <map>
#include <vector>

namespace {

// Design data of the window.
constexpr Integer DesignClientWidth = 838;
constexpr Integer DesignClientHeight = 489;
constexpr TColor FormBackColor = 0x00F3F3F3;
constexpr TColor TextColor = 0x00383838;
// Items of the main skin.
constexpr TVynSkinOrder SkinAni = 0;
constexpr TVynSkinOrder SkinSupport = 1;
constexpr TVynSkinOrder SkinNoSupport = 2;
constexpr TVynSkinOrder SkinHaveProblem = 3;
constexpr TVynSkinOrder SkinLogo = 4;

// The bottom bar: white with a light line on top; the link's two blues.
constexpr TColor BarBorderColor = 14408667; // 0x00DBDBDB
constexpr TColor LinkEnterColor = 15180301; // red 13, green 162, blue 231
constexpr TColor LinkLeaveColor = 10642970; // red 26, green 102, blue 162

// The result rows: white cards with a grey edge, the reason text in orange.
constexpr TColor CardColor = 0x00FFFFFF;
constexpr TColor CardBorderColor = 0x00C0C0C0;
constexpr TColor ReasonColor = 29156; // red 228, green 113, blue 0
// Where the keyboard is, once it is used: the row's card and the selector take a blue edge.
constexpr TColor FocusColor = 0x00D77800;
// Single line with an end ellipsis: centred for a Compatible row, detail at the top and reason at
// the bottom otherwise. Details are the machine's own words (a card name may hold "&"), so no
// character is taken as a mnemonic prefix.
constexpr Cardinal RowTextFlags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
constexpr Cardinal CentredLineFlags = RowTextFlags | DT_VCENTER;
constexpr Cardinal TopLineFlags = RowTextFlags;
constexpr Cardinal BottomLineFlags = RowTextFlags | DT_BOTTOM;

// The windows alive now, by serial. The update checker answers on the UI thread, possibly after
// its window is gone; its answer finds the window here or is dropped. UI thread only.
std::map<UInt64, TForm1*>& LiveForms() {
    // Never freed: the application may free its forms during the program's exit.
    static auto* Forms = new std::map<UInt64, TForm1*>;
    return *Forms;
}
UInt64 NextSerial = 0;

// Runs whose workers were still out when their window went. The workers write the run's facts
// until they end, which nobody hears of any more, so the runs are kept for the process's life.
std::vector<TAssessment*>& KeptRuns() {
    static auto* Runs = new std::vector<TAssessment*>;
    return *Runs;
}

// The home page as the link shows it: its host and path, without the scheme or a final "/".
String LinkText(const String& HomeURL) {
    String S = HomeURL;
    const size_t Scheme = S.find("://");
    if (Scheme != String::npos) S.erase(0, Scheme + 3);
    while (!S.empty() && S.back() == '/')
        S.pop_back();
    return S;
}

// What a decided row says besides its name: the status its icon stands for, and the reason under
// its detail text where there is one.
String RowVerdict(TVynLBoxItem* AItem) {
    const Integer Code = AItem->Tag();
    String Verdict = StatusWord(Code);
    if (Code != 0 && !AItem->UserStr().empty())
        if (const String Reason = ReasonText(Code); !Reason.empty()) Verdict += ", " + Reason;
    return Verdict;
}

} // namespace

bool WorkersOutlivedTheirWindow() {
    return !KeptRuns().empty();
}

TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, TMainFormSetup{}) {}

TForm1::TForm1(TComponent* AOwner, TMainFormSetup Setup)
    : TForm(AOwner), FSetup(std::move(Setup)), FRun(std::make_unique<TAssessment>(FSetup.Probes)),
      FSerial(++NextSerial) {
    LiveForms()[FSerial] = this;
    // The components, in their order in the form; their stored settings come in while the form
    // loads, and the form component starts (its factor, the binding of the controls) once all of
    // them have them.
    lblinfo = new TVynLabel(this);
    VynImage1 = new TVynImage(this);
    lstInfo = new TVynListBox(this);
    pnlbottom = new TVynPanel(this);
    lbllang = new TVynLabel(this);
    cblang = new TVynComboBox(this);
    lblby = new TVynLabel(this);
    lblweb = new TVynLabel(this);
    VynSkinManager1 = new TVynSkinManager(this);
    VynSVG1 = new TVynSVG(this);
    VynColorManager1 = new TVynColorManager(this);
    VynStdForm1 = new TVynStdForm(this);
    BeginLoading();

    // The window: fixed size, the system's frame with its menu only, centred, our own grey.
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetPixelsPerInch(96);
    SetColor(FormBackColor);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    Font()->SetCharset(DEFAULT_CHARSET);
    Font()->SetColor(clWindowText);
    SetClientSize(DesignClientWidth, DesignClientHeight);

    // The headline. Its colour is the design's, not the colour manager's.
    lblinfo->SetName("lblinfo");
    lblinfo->SetParent(this);
    lblinfo->SetBounds(27, 16, 614, 25);
    lblinfo->SetTag(2);
    lblinfo->Font()->SetName("Arial Narrow");
    lblinfo->Font()->SetHeight(-16);
    lblinfo->Font()->SetStyle({fsBold});
    lblinfo->Font()->SetColor(TextColor);
    lblinfo->SetAcceptColorManager(false);
    lblinfo->SetTransparent(true);
    lblinfo->SetAutoFit(false);
    lblinfo->SetAlignment(taLeftJustify);
    lblinfo->SetVertAlignment(taVerticalCenter);
    lblinfo->SetMargin(2);
    lblinfo->SetCaption("Check if this PC meets the Windows 11 system requirements.");

    // The publisher's logo, on the window's own grey.
    VynImage1->SetName("VynImage1");
    VynImage1->SetParent(this);
    VynImage1->SetBounds(673, 14, 140, 30);
    VynImage1->SetCursor(crHandPoint);
    VynImage1->SetColor(FormBackColor);
    VynImage1->SetTransparent(false);
    VynImage1->SetStretch(false);
    VynImage1->SetCenter(false);
    VynImage1->SetFrameCount(1);
    // The logo shows the program's name: a screen reader reads it so.
    VynImage1->SetCaption(ProductName());

    lstInfo->SetName("lstInfo");
    lstInfo->SetParent(this);
    lstInfo->SetBounds(25, 50, 788, 395);
    lstInfo->SetColor(FormBackColor);
    lstInfo->SetAlpha(255);
    lstInfo->SetTransparent(false);
    lstInfo->Padding().SetBounds(2, 2, 2, 2);
    lstInfo->SetScrollBars(VSsNone);
    lstInfo->SetItemHeight(43);
    lstInfo->SetShowCheckBox(false);
    lstInfo->SetMultiSelect(false);
    lstInfo->SetShowItemHint(false);
    lstInfo->MarginSet()->SetCheckBox(2);
    lstInfo->MarginSet()->SetImgList(2);
    lstInfo->MarginSet()->SetTxt(6);
    lstInfo->MarginSet()->SetItem(6);
    lstInfo->SetParentFont(false);
    lstInfo->Font()->SetName("Arial Narrow");
    lstInfo->Font()->SetHeight(-13);
    lstInfo->Font()->SetStyle({fsBold});
    lstInfo->Font()->SetColor(TextColor);
    lstInfo->OnItemGetCaption = [this](TObject* Sender, TVynLBoxItem* AItem, String& SCaption) {
        lstInfoItemGetCaption(Sender, AItem, SCaption);
    };
    lstInfo->OnItemBeforeDraw = [this](TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem) {
        lstInfoItemBeforeDraw(Sender, DstBmp, ARect, AItem);
    };
    lstInfo->OnItemColorSelect = [this](TObject* Sender, TVynLBoxItem* AItem, TColor& AColor) {
        lstInfoItemColorSelect(Sender, AItem, AColor);
    };
    lstInfo->OnBorderSelect = [this](TObject* Sender, TColor& AColor) { lstInfoBorderSelect(Sender, AColor); };
    lstInfo->OnItemAfterDraw = [this](TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem) {
        lstInfoItemAfterDraw(Sender, DstBmp, ARect, AItem);
    };
    lstInfo->OnItemMouseMove = [this](TObject* Sender, TVynLBoxItem* AItem, TMouseButton Button, TShiftState Shift,
                                      Integer X, Integer Y, bool& Handled) {
        lstInfoItemMouseMove(Sender, AItem, Button, Shift, X, Y, Handled);
    };
    lstInfo->OnItemMouseDown = [this](TObject* Sender, TVynLBoxItem* AItem, TMouseButton Button, TShiftState Shift,
                                      Integer X, Integer Y, bool& Handled) {
        lstInfoItemMouseDown(Sender, AItem, Button, Shift, X, Y, Handled);
    };
    // Reached by Tab; read by screen readers as the row shows.
    lstInfo->SetTabStop(true);
    lstInfo->OnItemAccInfo = [this](TObject* Sender, TVynLBoxItem* AItem, TVynLBoxAccInfo& Info) {
        lstInfoItemAccInfo(Sender, AItem, Info);
    };
    lstInfo->OnEnter = [this](TObject* Sender) { lstInfoEnter(Sender); };
    lstInfo->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { lstInfoKeyDown(Sender, Key, Shift); };

    // The bottom bar: the language at the left, the publisher at the right. The captions keep their
    // designed colours: the link's changes and the red of "Powered by:" are the user's to see.
    pnlbottom->SetName("pnlbottom");
    pnlbottom->SetParent(this);
    pnlbottom->SetBounds(0, 459, 838, 30);
    pnlbottom->SetAlign(alBottom);
    pnlbottom->SetColor(clWhite);
    pnlbottom->SetTransparent(false);
    pnlbottom->SetBorders({VbTop});
    pnlbottom->OnBorderSelect = [this](TObject* Sender, TColor& AColor) { pnlbottomBorderSelect(Sender, AColor); };

    lbllang->SetName("lbllang");
    lbllang->SetParent(pnlbottom);
    lbllang->SetBounds(8, 3, 65, 25);
    lbllang->Font()->SetName("Arial Narrow");
    lbllang->Font()->SetHeight(-13);
    lbllang->Font()->SetStyle({});
    lbllang->Font()->SetColor(TextColor);
    lbllang->SetAcceptColorManager(false);
    lbllang->SetTransparent(true);
    lbllang->SetAlignment(taLeftJustify);
    lbllang->SetVertAlignment(taVerticalCenter);
    lbllang->OnAutoFit = [this](TObject* Sender, Integer& W, Integer& H) { lbllangAutoFit(Sender, W, H); };
    lbllang->SetCaption("Language:");
    lbllang->SetAutoFit(true);
    lbllang->SetFocusControl(cblang);

    // The language selector: a drop-down list of the languages' own names.
    cblang->SetName("cblang");
    cblang->SetParent(pnlbottom);
    cblang->SetBounds(79, 3, 186, 25);
    cblang->SetStyle(CbsDropDownList);
    cblang->SetBtnStyle(VcsTriangle);
    cblang->SetColor(clWhite);
    cblang->Font()->SetName("Arial Narrow");
    cblang->Font()->SetHeight(-13);
    cblang->Font()->SetColor(TextColor);
    cblang->Setting()->SetItemHeight(22);
    cblang->Setting()->SetDropDownCount(8);
    cblang->Setting()->SetDropAnimate(false);
    cblang->Setting()->SetShadowWidth(6);
    cblang->Setting()->SetShadowColor(clGray);
    cblang->Setting()->SetShowCheckBox(false);
    cblang->SetAutoCloseUp(true);
    cblang->MarginSet()->SetItem(2);
    cblang->MarginSet()->SetBtn(2);
    cblang->MarginSet()->SetSpace(4);
    cblang->MarginSet()->SetCheckBox(2);
    cblang->MarginSet()->SetImgList(2);
    cblang->MarginSet()->SetTxt(2);
    cblang->SetShowEditMenu(false);
    cblang->OnBorderSelect = [this](TObject* Sender, TColor& AColor) { cblangBorderSelect(Sender, AColor); };
    cblang->OnChange = [this](TObject* Sender) { cblangChange(Sender); };
    cblang->OnEnter = [this](TObject* Sender) { cblangEnter(Sender); };
    // The highlighted row of the open list is strong blue: its caption reads in white there.
    cblang->OnItemFontSelect = [this](TObject*, TVynCboxItem* Item, TFont* Font) {
        if (Item && Item == cblang->SelItem()) Font->SetColor(clWhite);
    };

    lblby->SetName("lblby");
    lblby->SetParent(pnlbottom);
    lblby->SetBounds(574, 3, 100, 25);
    lblby->SetCaption("Powered by:");
    lblby->Font()->SetName("Arial");
    lblby->Font()->SetHeight(-13);
    lblby->Font()->SetStyle({fsItalic});
    lblby->Font()->SetColor(TextColor);
    lblby->SetAcceptColorManager(false);
    lblby->SetAlignment(taRightJustify);
    lblby->SetVertAlignment(taVerticalCenter);
    lblby->SetTransparent(true);
    lblby->OnClick = [this](TObject* Sender) { lblbyClick(Sender); };

    lblweb->SetName("lblweb");
    lblweb->SetParent(pnlbottom);
    lblweb->SetBounds(672, 3, 165, 25);
    lblweb->SetCursor(crHandPoint);
    lblweb->Font()->SetName("Tahoma");
    lblweb->Font()->SetHeight(-13);
    lblweb->Font()->SetStyle({fsUnderline});
    lblweb->SetAcceptColorManager(false);
    lblweb->SetAlignment(taLeftJustify);
    lblweb->SetVertAlignment(taVerticalCenter);
    lblweb->SetTransparent(true);
    lblweb->OnClick = [this](TObject* Sender) { lblwebClick(Sender); };
    lblweb->OnMouseEnter = [this](TObject* Sender) { lblwebMouseEnter(Sender); };
    lblweb->OnMouseLeave = [this](TObject* Sender) { lblwebMouseLeave(Sender); };
    // A link, and in the tab order after the selector.
    lblweb->SetIsLink(true);
    lblweb->SetTabStop(true);

    VynSkinManager1->SetName("VynSkinManager1");
    LoadMainSkin(*VynSkinManager1);

    VynSVG1->SetName("VynSVG1");
    VynSVG1->SetWidth(30);
    VynSVG1->SetHeight(30);
    VynSVG1->SetAutoViewBox(true);
    VynSVG1->SetAspectRatio(arXMidYMid);
    VynSVG1->SetDefWidth(128);
    VynSVG1->SetDefHeight(128);
    // The spinner and the logo are items of the skin loaded above.
    VynSVG1->SkinSet()->SetGraph(SkinAni);
    VynImage1->SkinSet()->SetGraph(SkinLogo);
    VynSVG1->OnAniPaint = [this](TObject* Sender) { VynSVG1AniPaint(Sender); };

    VynColorManager1->SetName("VynColorManager1");
    VynColorManager1->Caption()->SetNormal(clInactiveCaption);
    VynColorManager1->Caption()->SetActive(clActiveCaption);
    VynColorManager1->Switch()->SetBtn(clTeal);

    // Inactive, the form component leaves the system's frame alone: it hosts the controls, gives them
    // the window's background and one scale factor, fixed when the form is loaded.
    VynStdForm1->SetName("VynStdForm1");
    VynStdForm1->SetActive(false);
    VynStdForm1->SetColorManaer(VynColorManager1);
    VynStdForm1->SetSkinManager(VynSkinManager1);
    VynStdForm1->SetFormBtns({WbiClose});
    VynStdForm1->SetSizeAble(false);
    VynStdForm1->CaptionSet()->SetHeight(32);
    VynStdForm1->CaptionSet()->SetOffSetX(4);
    VynStdForm1->CaptionSet()->SetOffSetY(0);
    VynStdForm1->CaptionSet()->Font()->SetName("Tahoma");
    VynStdForm1->CaptionSet()->Font()->SetHeight(-11);
    VynStdForm1->CaptionSet()->Font()->SetColor(clCaptionText);
    VynStdForm1->LogoSet()->SetOffSetX(4);
    VynStdForm1->LogoSet()->SetOffSetY(0);
    VynStdForm1->BorderSet()->Border()->SetRect(0, 0, 0, 0);
    VynStdForm1->SetShowStyle(VfsNone);
    VynStdForm1->SetHideStyle(VfsNone);
    VynStdForm1->SetTopMost(false);

    // The window hears every key first: once the keyboard is used, the focus shows.
    SetKeyPreview(true);
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    EndLoading();
}

TForm1::~TForm1() {
    // OnDestroy reaches our members; it runs while they are all still here.
    BeforeDestruction();
    LiveForms().erase(FSerial);
    if (FWorkersStarted && FWorkersEnded < WorkerCount) KeptRuns().push_back(FRun.release());
}

// ---- lifetime -----------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
    FixWindowSize();
    InitResultRows();
    FFirstRun = true;
    lblweb->Font()->SetColor(LinkLeaveColor);
    const String AppPath = IncludeTrailingPathDelimiter(FSetup.AppPath.empty() ? ExeDir() : FSetup.AppPath);
    FLanguage = std::make_unique<TLanguageSettings>(AppPath);
    lblweb->SetCaption(LinkText(FLanguage->HomeURL));
    FLanguage->ScanLanguageFiles();
    // A settings file that cannot be read counts as none; the window opens either way.
    try {
        FLanguage->LoadSettings();
    } catch (const std::exception&) {
    }
    FillLanguageBox();
    FAppinfo = GetAppVersionInfo(FSetup.VersionFile.empty() ? ExePath() : FSetup.VersionFile);
    SetCaption(WindowTitle(FAppinfo.Major(), FAppinfo.Minor(), FAppinfo.Release(), FAppinfo.Build()));
    // The name screen readers give the program.
    Application->SetTitle(Caption());
}

void TForm1::FormShow(TObject*) {
    if (!FFirstRun) return;
    FFirstRun = false;
    const TDateTime Now = Today();
    if (FLanguage->UpdateCheckDue(Now)) {
        FLanguage->CheckDay = Now;
        StartUpdateCheck();
    }
    // The workers send their steps to our handle, so it exists before they start.
    FRun->StartWorkers(Handle());
    FWorkersStarted = true;
    VynSVG1->StartAnimate();
}

void TForm1::FormDestroy(TObject*) {
    FClosing = true;
    // A failing write raises "Unable to write to ..."; the form's teardown shows it in the standard
    // error box and the window closes all the same.
    FLanguage->SaveSettings();
}

// The design's outer size is the client area in the frame of the system it was made on; here the
// frame keeps its size at every density, so the window is held at the size of its scaled client
// area instead.
void TForm1::FixWindowSize() {
    Constraints().SetMinWidth(Width());
    Constraints().SetMaxWidth(Width());
    Constraints().SetMinHeight(Height());
    Constraints().SetMaxHeight(Height());
}

void TForm1::Open(const String& Address) {
    if (FSetup.Open)
        FSetup.Open(Address);
    else
        OpenURL(Address);
}

TDateTime TForm1::Today() const {
    return FSetup.Clock ? FSetup.Clock() : Now();
}

// ---- rows and steps ------------------------------------------------------------------------------

void TForm1::InitResultRows() {
    lstInfo->BeginUpdate();
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        lstInfo->AddItem()->SetTag(rcWaiting);
    lstInfo->EndUpdate();
}

void TForm1::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHECKSTEP:
        WMCheckStep(Message);
        return;
    case WM_WORKERENDED:
        ++FWorkersEnded;
        return;
    default:
        TForm::WndProc(Message);
    }
}

void TForm1::WMCheckStep(TMessage& Message) {
    // Once the window is going, a late step changes nothing; its worker is released.
    if (FClosing) return;
    const Integer Row = FRun->WMCheckStep(Message);
    if (Row >= 0) {
        TVynLBoxItem* Item = lstInfo->GetItems(Row);
        const bool WasWaiting = Item->Tag() == rcWaiting;
        Item->SetUserStr(FRun->Row(Row).FUserStr);
        Item->SetTag(FRun->Row(Row).FTag);
        // The row now reads its status (and reason), and tells its facts.
        if (TAccessible* A = lstInfo->ItemAccessible(Item)) {
            NotifyAccEvent(aeNameChange, A);
            NotifyAccEvent(aeDescriptionChange, A);
            if (WasWaiting && Item->Tag() != rcWaiting) {
                NotifyAccEvent(aeStateChange, A);
                // Screen readers pass over a row's new name: the row the user is on says its
                // verdict aloud. The others are read when reached.
                if (A->States().Contains(asFocused)) NotifyAccAnnouncement(A, RowVerdict(Item));
            }
        }
    }
    RowsChanged();
    const TRequirementInfo* R = RequirementOfStep(Message.WParam);
    if (R && IsLastOfWorker(*R)) {
        VynSVG1->SetTag(VynSVG1->Tag() + 1);
        if (VynSVG1->Tag() > 1) VynSVG1->PasueAnimate();
    }
}

void TForm1::RowsChanged() {
    lstInfo->UpdateControlCanvas();
}

void TForm1::VynSVG1AniPaint(TObject*) {
    RowsChanged();
}

// ---- language -------------------------------------------------------------------------------------

void TForm1::FillLanguageBox() {
    cblang->BeginUpdate();
    Integer Current = -1;
    for (const String& Name : FLanguage->Langs) {
        TVynCboxItem* Item = cblang->AddItem();
        Item->SetUserStr(Name);
        Item->SetCaption(FLanguage->GetNativeLanguageName(Name));
        if (Name == FLanguage->LangName) Current = Item->Index();
    }
    // The selector tells of the change when its text changes, and its handler applies the language;
    // a file without a native name changes nothing and is applied only once picked.
    if (Current >= 0) cblang->SetItemIndex(Current);
    cblang->EndUpdate();
}

void TForm1::cblangChange(TObject*) {
    const Integer Index = cblang->ItemIndex();
    if (Index < 0) return;
    FLanguage->LangName = cblang->Items()->Items(Index)->UserStr();
    ApplyLanguage();
}

void TForm1::cblangBorderSelect(TObject*, TColor& AColor) {
    AColor = FKeyboardCues && cblang->Focused() ? FocusColor : BarBorderColor;
}

void TForm1::ApplyLanguage() {
    FLanguage->ApplyLanguage();
    ApplyLanguageFonts();
    RowsChanged();
    // Every row reads in the new language.
    for (Integer i = 0, n = lstInfo->Count(); i < n; ++i)
        NotifyAccEvent(aeNameChange, lstInfo->ItemAccessible(lstInfo->GetItems(i)));
}

void TForm1::ApplyLanguageFonts() {
    const Integer Size = GetLanguageFontSize();
    Font()->SetCharset(GetLanguageCharset());
    Font()->SetName(GetLanguageFontName());
    Font()->SetSize(FontValueByDPI(Size));
    Font()->SetStyle({});
    CopyFontFace(*lblinfo->Font(), *Font());
    lblinfo->Font()->SetSize(FontValueByDPI(Size + 2));
    lblinfo->SetCaption(
        GetTranslation("Translation", "lblinfo.Caption", "Check if this PC meets the Windows 11 system requirements."));
    CopyFontFace(*lstInfo->Font(), *Font());
    for (TVynLabel* L : {lblby, lblweb}) {
        CopyFontFace(*L->Font(), *Font());
        L->Font()->SetSize(FontValueByDPI(Size + 2));
    }
    CopyFontFace(*lbllang->Font(), *Font());
    lbllang->Font()->SetSize(FontValueByDPI(Size + 2));
    lbllang->SetCaption(GetTranslation("Translation", "lbllang.Caption", "Language:"));
    CopyFontFace(*cblang->Font(), *Font());
    cblang->Font()->SetSize(FontValueByDPI(Size + 2));
    // The selector follows the caption, whose width follows its text.
    cblang->SetLeft(lbllang->Left() + lbllang->Width() + FontValueByDPI(4));
}

Integer TForm1::ValueByDPI(Integer Value) const {
    return VynStdForm1->GetValueByDPI(Value);
}

Integer TForm1::FontValueByDPI(Integer Value) const {
    return VynStdForm1->GetFontValueByDPI(Value);
}

// ---- the bottom bar ---------------------------------------------------------------------------------

void TForm1::lblwebClick(TObject*) {
    Open(FLanguage->HomeURL);
}

void TForm1::lblwebMouseEnter(TObject*) {
    lblweb->Font()->SetColor(LinkEnterColor);
}

void TForm1::lblwebMouseLeave(TObject*) {
    lblweb->Font()->SetColor(LinkLeaveColor);
}

void TForm1::lblbyClick(TObject*) {
    lblby->Font()->SetColor(clRed);
}

void TForm1::lbllangAutoFit(TObject*, Integer&, Integer& H) {
    H = ValueByDPI(25);
}

void TForm1::pnlbottomBorderSelect(TObject*, TColor& AColor) {
    AColor = BarBorderColor;
}

// ---- update check ---------------------------------------------------------------------------------

void TForm1::StartUpdateCheck() {
    const UInt64 Serial = FSerial;
    auto Finished = [Serial](TObject* Sender, const String& InfoFile, TStringList* VerInfo, const String& DownLink,
                             Integer Build, const String& BlogURL, bool forceupdate, void* FeatureInfo) {
        auto It = LiveForms().find(Serial);
        if (It != LiveForms().end())
            It->second->UpdateCheckFinished(Sender, InfoFile, VerInfo, DownLink, Build, BlogURL, forceupdate,
                                            FeatureInfo);
    };
    const String& URL = FSetup.UpdateURL.empty() ? FLanguage->UpdateURL : FSetup.UpdateURL;
    if (::StartUpdateCheck(fCheckNewThread, FAppinfo.Build(), URL, Finished, FSetup.UpdateHttp))
        ++FUpdateChecks;
}

void TForm1::UpdateCheckFinished(TObject*, const String&, TStringList*, const String& DownLink, Integer Build,
                                 const String&, bool, void*) {
    ::UpdateCheckFinished(fCheckNewThread, FAppinfo.Build(), Build, DownLink, FSetup.UpdatePrompt);
}

// ---- the result list ------------------------------------------------------------------------------

String RectToText(const TRect& R) {
    return Format("%d,%d,%d,%d", {R.Left, R.Top, R.Right, R.Bottom});
}

TRect TextToRect(const String& S) {
    TRect R{0, 0, 0, 0};
    std::vector<String> Parts;
    size_t Start = 0;
    for (;;) {
        const size_t Comma = S.find(',', Start);
        Parts.push_back(S.substr(Start, Comma == String::npos ? String::npos : Comma - Start));
        if (Comma == String::npos) break;
        Start = Comma + 1;
    }
    if (Parts.size() != 4) return R;
    Integer V[4];
    for (size_t i = 0; i < 4; ++i)
        if (!TryStrToInt(Parts[i], V[i])) return R;
    return {V[0], V[1], V[2], V[3]};
}

namespace {

TRect Shifted(TRect R, const TPoint& By) {
    OffsetRect(R, By.X, By.Y);
    return R;
}

// Text into the list's picture: through the device context when the list draws itself, with the
// alpha repaired when its frame composes it directly.
void RowText(TVynListBox* List, TBitmap32* Dst, const TRect& R, Cardinal Flags, const String& Text) {
    if (List->IsDirectDraw())
        DrawTextTo(Dst, nullptr, R, Flags, Text);
    else
        Dst->Textout(R, Flags, Text);
}

} // namespace

void TForm1::lstInfoItemGetCaption(TObject*, TVynLBoxItem* AItem, String& SCaption) {
    const Integer Index = AItem->Index();
    if (Index >= 0 && Index < RequirementCount) SCaption = RowCaption(Index);
}

void TForm1::lstInfoItemBeforeDraw(TObject*, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem) {
    const TRect R = Shifted(AItem->ItemRect(), ARect.TopLeft());
    const bool KeyboardRow = FKeyboardCues && lstInfo->Focused() && AItem == lstInfo->SelectedItem();
    FillRoundRectWithBorder(DstBmp, R, CardColor, KeyboardRow ? lstInfo->GetValueByDPI(2) : 1, 255,
                            KeyboardRow ? FocusColor : CardBorderColor, float(lstInfo->GetValueByDPI(3)));
}

void TForm1::lstInfoItemColorSelect(TObject*, TVynLBoxItem*, TColor& AColor) {
    AColor = clNone;
}

void TForm1::lstInfoBorderSelect(TObject*, TColor& AColor) {
    AColor = clNone;
}

void TForm1::lstInfoItemAfterDraw(TObject*, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem) {
    // The row's own rectangle, in the list's coordinates; ARect places the list in DstBmp.
    const TRect R = AItem->ItemRect();
    const TPoint Off = ARect.TopLeft();
    const Integer Code = AItem->Tag();
    if (!AItem->UserStr().empty()) {
        TRect T{R.Left + lstInfo->GetValueByDPI(160), R.Top, R.Right - lstInfo->GetValueByDPI(80), R.Bottom};
        DstBmp->Font().Assign(*lstInfo->Font());
        DstBmp->Font().SetSize(FontValueByDPI(GetLanguageFontSize() + 2));
        DstBmp->Font().SetStyle({});
        if (Code == 0) {
            RowText(lstInfo, DstBmp, Shifted(T, Off), CentredLineFlags, AItem->UserStr());
        } else {
            T.Top += lstInfo->GetValueByDPI(4);
            RowText(lstInfo, DstBmp, Shifted(T, Off), TopLineFlags, AItem->UserStr());
            const String Reason = ReasonText(Code);
            if (!Reason.empty()) {
                DstBmp->Font().SetColor(ReasonColor);
                T.Bottom -= lstInfo->GetValueByDPI(4);
                RowText(lstInfo, DstBmp, Shifted(T, Off), BottomLineFlags, Reason);
            }
        }
    }
    TRect I;
    if (Code == rcWaiting) {
        I.Right = R.Right - lstInfo->GetValueByDPI(10);
        I.Top = R.Top + (R.Height() - VynSVG1->Height()) / 2;
        I.Bottom = I.Top + VynSVG1->Height();
        I.Left = I.Right - VynSVG1->Width();
        VynSVG1->DrawTo(DstBmp, Shifted(I, Off));
        return;
    }
    const TVynSkinOrder Index = Code == 0 ? SkinSupport : Code < -1 ? SkinHaveProblem : SkinNoSupport;
    if (!VynSkinManager1->ValidSkinIndex(Index)) return;
    TVynSkinItem* Skin = VynSkinManager1->Skins()->Items(Index);
    const Integer W = lstInfo->GetValueByDPI(double(Skin->DefWidth()));
    const Integer H = lstInfo->GetValueByDPI(double(Skin->DefHeight()));
    I.Right = R.Right - lstInfo->GetValueByDPI(13);
    I.Top = R.Top + (R.Height() - H) / 2;
    I.Bottom = I.Top + H;
    I.Left = I.Right - W;
    AItem->SetHint(RectToText(I));
    Skin->GetBmp()->DrawTo(*DstBmp, Shifted(I, Off), Skin->GetDPIRect());
}

void TForm1::lstInfoItemMouseMove(TObject*, TVynLBoxItem* AItem, TMouseButton, TShiftState, Integer X, Integer Y,
                                  bool&) {
    const Integer Code = AItem->Tag();
    if (Code == rcWaiting || AItem->Hint().empty()) return;
    if (PtInRect(TextToRect(AItem->Hint()), {X, Y})) {
        if (Code != 0) lstInfo->SetCursor(crHandPoint);
        lstInfo->ActiveItemHint(StatusWord(Code), X, Y);
    } else {
        lstInfo->SetCursor(crDefault);
        lstInfo->CloseItemHint();
    }
}

void TForm1::lstInfoItemMouseDown(TObject*, TVynLBoxItem* AItem, TMouseButton, TShiftState, Integer X, Integer Y,
                                  bool&) {
    if (AItem->Tag() == rcWaiting || AItem->Hint().empty()) return;
    if (!PtInRect(TextToRect(AItem->Hint()), {X, Y})) return;
    OpenRowHelp(AItem);
}

void TForm1::OpenRowHelp(TVynLBoxItem* AItem) {
    if (!AItem || AItem->Tag() == rcWaiting) return;
    const String Address = HelpPageURL(AItem->Index(), HelpSiteURL(FLanguage->ConfigFile),
                                       AppDataDir("help", FLanguage->AppPath));
    if (!Address.empty()) Open(Address);
}

// ---- the keyboard and screen readers --------------------------------------------------------------

namespace {

// The focus came by the keyboard (or a screen reader), not by a press of the mouse.
bool FocusedWithoutMouse() {
    return GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0 && GetKeyState(VK_MBUTTON) >= 0;
}

} // namespace

void TForm1::KeyboardUsed() {
    if (FKeyboardCues) return;
    FKeyboardCues = true;
    lstInfo->UpdateControlCanvas();
    cblang->UpdateControlCanvas();
}

void TForm1::KeyDown(Word& Key, TShiftState Shift) {
    KeyboardUsed();
    // The result list leaves these to its scroll bar, which it has none of: they move through the
    // rows instead.
    if (lstInfo->Focused() && lstInfo->SelectByKey(Key)) {
        Key = 0;
        return;
    }
    TForm::KeyDown(Key, Shift);
}

void TForm1::lstInfoItemAccInfo(TObject*, TVynLBoxItem* AItem, TVynLBoxAccInfo& Info) {
    // What the row shows: its name, then the status its icon stands for and the reason under the
    // detail text; the detail text itself is the description.
    Info.Busy = AItem->Tag() == rcWaiting;
    Info.Description = AItem->UserStr();
    if (!Info.Busy) Info.Name += ", " + RowVerdict(AItem);
}

void TForm1::lstInfoEnter(TObject*) {
    if (!FocusedWithoutMouse()) return;
    KeyboardUsed();
    // Tabbed into with nothing selected: the keyboard starts on the first row.
    if (!lstInfo->SelectedItem() && lstInfo->Count() > 0) lstInfo->MakeItemVisible(lstInfo->GetItems(0), false);
}

void TForm1::lstInfoKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    OpenRowHelp(lstInfo->SelectedItem());
}

void TForm1::cblangEnter(TObject*) {
    if (FocusedWithoutMouse()) KeyboardUsed();
}
