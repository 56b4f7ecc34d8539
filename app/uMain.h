#pragma once
// The main window: eight result rows that fill in as the two workers report their steps, the
// language of the user's choice, the update check once a day. The window owns the run; the workers
// write the run's facts and wait in their blocking send while the window reads them.
//
// Without a mouse: Tab and Shift+Tab go round the result list, the language selector and the web
// link; the arrows, Home, End, Page Up and Page Down move through the rows; Enter on a decided row
// opens its help page, and Enter or Space on the link the home page. A screen reader reads each row
// as its caption, status and reason, with the detail text as its description.

#include "app/Assessment.h"
#include "common/PublicFuns.h"
#include "i18n/LanguageSettings.h"
#include "platform/sys/Http.h"
#include "platform/ui/Forms.h"
#include "update/UpdateCheck.h"

#include <functional>
#include <memory>

class TBitmap32;
class TVynColorManager;
class TVynComboBox;
class TVynImage;
class TVynLabel;
class TVynLBoxItem;
struct TVynLBoxAccInfo;
class TVynListBox;
class TVynPanel;
class TVynSkinManager;
class TVynStdForm;
class TVynSVG;

// What the program entry leaves at its defaults and a test replaces.
struct TMainFormSetup {
    String AppPath;     // the program's folder; empty: the executable's
    String VersionFile; // whose version block gives the title and the build; empty: the executable
    TProbeSet Probes = TProbeSet::Machine();
    std::function<TDateTime()> Clock; // today, for the once-a-day update check; empty: Now
    std::function<void(const String& Address)> Open; // help pages and the home page; empty: OpenURL
    String UpdateURL;                 // the update information; empty: the settings' address
    THttpOptions UpdateHttp;          // limits of the update request
    TUpdatePrompt UpdatePrompt;       // asking about a newer version; empty members: the platform's
};

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    TForm1(TComponent* AOwner, TMainFormSetup Setup);
    ~TForm1() override;

    // ---- components, in their order in the form
    TVynLabel* lblinfo = nullptr;
    TVynImage* VynImage1 = nullptr;
    TVynListBox* lstInfo = nullptr;
    TVynPanel* pnlbottom = nullptr;
    TVynLabel* lbllang = nullptr;
    TVynComboBox* cblang = nullptr;
    TVynLabel* lblby = nullptr;
    TVynLabel* lblweb = nullptr;
    TVynSkinManager* VynSkinManager1 = nullptr;
    TVynSVG* VynSVG1 = nullptr;
    TVynColorManager* VynColorManager1 = nullptr;
    TVynStdForm* VynStdForm1 = nullptr;

    // ---- handlers
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void WMCheckStep(TMessage& Message);
    void VynSVG1AniPaint(TObject* Sender);
    void lstInfoItemGetCaption(TObject* Sender, TVynLBoxItem* AItem, String& SCaption);
    void lstInfoItemBeforeDraw(TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem);
    void lstInfoItemColorSelect(TObject* Sender, TVynLBoxItem* AItem, TColor& AColor);
    void lstInfoBorderSelect(TObject* Sender, TColor& AColor);
    void lstInfoItemAfterDraw(TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem);
    void lstInfoItemMouseMove(TObject* Sender, TVynLBoxItem* AItem, TMouseButton Button, TShiftState Shift,
                              Integer X, Integer Y, bool& Handled);
    void lblwebClick(TObject* Sender);
    void lblwebMouseEnter(TObject* Sender);
    void lblwebMouseLeave(TObject* Sender);
    void lblbyClick(TObject* Sender);
    void lbllangAutoFit(TObject* Sender, Integer& W, Integer& H);
    void pnlbottomBorderSelect(TObject* Sender, TColor& AColor);
    void cblangChange(TObject* Sender);
    void cblangBorderSelect(TObject* Sender, TColor& AColor);
    void lstInfoItemMouseDown(TObject* Sender, TVynLBoxItem* AItem, TMouseButton Button, TShiftState Shift,
                              Integer X, Integer Y, bool& Handled);
    // The keyboard and screen readers.
    void lstInfoItemAccInfo(TObject* Sender, TVynLBoxItem* AItem, TVynLBoxAccInfo& Info);
    void lstInfoEnter(TObject* Sender);
    void lstInfoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void cblangEnter(TObject* Sender);

    // ---- what the run shows (read by tests and the display)
    const TAssessment& Run() const { return *FRun; }
    const TLanguageSettings& Language() const { return *FLanguage; }
    bool FirstRun() const { return FFirstRun; }
    const TFixedFileInfo& Appinfo() const { return FAppinfo; }
    // The update checker while one runs.
    TCheckUpdate* CheckNewThread() const { return fCheckNewThread; }
    // How many update checks this window started (at most one per day and per window).
    Integer UpdateChecksStarted() const { return FUpdateChecks; }
    // The keyboard has been used to move about the window: the focus shows from then on.
    bool KeyboardCues() const { return FKeyboardCues; }

protected:
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void InitResultRows();
    void FixWindowSize();
    void FillLanguageBox();
    void ApplyLanguage();
    void StartUpdateCheck();
    void UpdateCheckFinished(TObject* Sender, const String& InfoFile, TStringList* VerInfo, const String& DownLink,
                             Integer Build, const String& BlogURL, bool forceupdate, void* FeatureInfo);
    void ApplyLanguageFonts();
    void RowsChanged();
    // Opens the help page of a decided row.
    void OpenRowHelp(TVynLBoxItem* AItem);
    void KeyboardUsed();
    TDateTime Today() const;
    void Open(const String& Address);
    // Design values and font sizes scaled for this window.
    Integer ValueByDPI(Integer Value) const;
    Integer FontValueByDPI(Integer Value) const;

    TMainFormSetup FSetup;
    std::unique_ptr<TAssessment> FRun;
    std::unique_ptr<TLanguageSettings> FLanguage; // Langs, LangName, AppPath, LangPath, CheckDay
    bool FFirstRun = false;
    TFixedFileInfo FAppinfo;
    TCheckUpdate* fCheckNewThread = nullptr;
    Integer FUpdateChecks = 0;
    bool FWorkersStarted = false;
    Integer FWorkersEnded = 0;
    bool FClosing = false;
    UInt64 FSerial = 0; // names this window to the update checker's answer
    bool FKeyboardCues = false;
};

// The status icon's rectangle as a row keeps it: "Left,Top,Right,Bottom" in decimal.
String RectToText(const TRect& R);
// Back from that text; all zero unless it holds exactly four integers separated by ",".
TRect TextToRect(const String& S);

// True once a window was closed while its workers were still out: their run is kept for them, and
// the program ends without waiting (the process exit takes them down).
bool WorkersOutlivedTheirWindow();
