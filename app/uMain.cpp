#include "app/uMain.h"

#include "app/MainSkin.h"

#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/AppPaths.h"
#include "platform/ui/Application.h"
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
// Items of the main skin.
constexpr TVynSkinOrder SkinAni = 0;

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

} // namespace

bool WorkersOutlivedTheirWindow() {
    return !KeptRuns().empty();
}

TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, TMainFormSetup{}) {}

TForm1::TForm1(TComponent* AOwner, TMainFormSetup Setup)
    : TForm(AOwner), FSetup(std::move(Setup)), FRun(std::make_unique<TAssessment>(FSetup.Probes)),
      FSerial(++NextSerial) {
    LiveForms()[FSerial] = this;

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

    VynSkinManager1 = new TVynSkinManager(this);
    VynSkinManager1->SetName("VynSkinManager1");
    LoadMainSkin(*VynSkinManager1);

    VynSVG1 = new TVynSVG(this);
    VynSVG1->SetName("VynSVG1");
    VynSVG1->SetWidth(30);
    VynSVG1->SetHeight(30);
    VynSVG1->SetAutoViewBox(true);
    VynSVG1->SetAspectRatio(arXMidYMid);
    VynSVG1->SetDefWidth(128);
    VynSVG1->SetDefHeight(128);
    VynSVG1->SkinSet()->SetGraph(SkinAni);
    VynSVG1->OnAniPaint = [this](TObject* Sender) { VynSVG1AniPaint(Sender); };

    VynColorManager1 = new TVynColorManager(this);
    VynColorManager1->SetName("VynColorManager1");
    VynColorManager1->Caption()->SetNormal(clInactiveCaption);
    VynColorManager1->Caption()->SetActive(clActiveCaption);
    VynColorManager1->Switch()->SetBtn(clTeal);

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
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
    const String AppPath = IncludeTrailingPathDelimiter(FSetup.AppPath.empty() ? ExeDir() : FSetup.AppPath);
    FLanguage = std::make_unique<TLanguageSettings>(AppPath);
    FLanguage->ScanLanguageFiles();
    // A settings file that cannot be read counts as none; the window opens either way.
    try {
        FLanguage->LoadSettings();
    } catch (const std::exception&) {
    }
    FillLanguageBox();
    FAppinfo = GetAppVersionInfo(FSetup.VersionFile.empty() ? ExePath() : FSetup.VersionFile);
    SetCaption(WindowTitle(FAppinfo.Major(), FAppinfo.Minor(), FAppinfo.Release(), FAppinfo.Build()));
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

TDateTime TForm1::Today() const {
    return FSetup.Clock ? FSetup.Clock() : Now();
}

// ---- rows and steps ------------------------------------------------------------------------------

void TForm1::InitResultRows() {
    // The run's rows start waiting; the list shows them.
    RowsChanged();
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
    FRun->WMCheckStep(Message);
    RowsChanged();
    const TRequirementInfo* R = RequirementOfStep(Message.WParam);
    if (R && IsLastOfWorker(*R)) {
        VynSVG1->SetTag(VynSVG1->Tag() + 1);
        if (VynSVG1->Tag() > 1) VynSVG1->PasueAnimate();
    }
}

void TForm1::RowsChanged() {
    Invalidate();
}

void TForm1::VynSVG1AniPaint(TObject*) {
    RowsChanged();
}

// ---- language -------------------------------------------------------------------------------------

void TForm1::FillLanguageBox() {
    // The selector shows the current language's native name; choosing it applies the language, and
    // so does finding it at start, when that changes the text shown (a file without a native name
    // shows nothing either way and is applied only once picked).
    for (const String& Name : FLanguage->Langs) {
        if (Name != FLanguage->LangName) continue;
        if (!FLanguage->GetNativeLanguageName(Name).empty()) ApplyLanguage();
        break;
    }
}

void TForm1::ApplyLanguage() {
    FLanguage->ApplyLanguage();
    RowsChanged();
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
