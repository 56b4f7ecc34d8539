// Making the main window: its rows, language, settings and title, its fixed size, and what bad
// language and settings files do to it.
#include "support/MainWindowHarness.h"

#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/LangFiles.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"
#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/form/VynStdForm.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"

#include <filesystem>

namespace {

String Cpu() {
    return GetTranslation("Translation", "cpu", "Processor");
}

} // namespace

TEST_F(MainWindowTest, CreatingLeavesEightWaitingRowsAndTheVersionInTheTitle) {
    Create();
    for (Integer Row = 0; Row < RequirementCount; ++Row) {
        EXPECT_EQ(Form->Run().Row(Row).FTag, rcWaiting) << Row;
        EXPECT_EQ(Form->Run().Row(Row).FUserStr, "") << Row;
    }
    EXPECT_EQ(Form->Caption(), "Tolvix - 1.0.6.24");
    EXPECT_EQ(Form->Appinfo().Build(), 24);
    EXPECT_TRUE(Form->FirstRun());
    // Nothing runs before the window is shown.
    Pump();
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        EXPECT_EQ(Gate.Calls(Row), 0);
    EXPECT_EQ(Form->UpdateChecksStarted(), 0);
    EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(MainWindowTest, AnExecutableWithoutVersionGivesZeros) {
    TMainFormSetup S = Defaults();
    S.VersionFile = FDir / "Languages/English.ini";
    Create(std::move(S));
    EXPECT_EQ(Form->Caption(), "Tolvix - 0.0.0.0");
}

// The settings are read after the language files were found and before the language is chosen:
// the saved language, or on the first start the one for the user's locale, is the one applied.
TEST_F(MainWindowTest, TheSavedOrTheDetectedLanguageIsAppliedAtStart) {
    struct {
        const char* Config; // nullptr: no settings file
        const char* Lang;
        const char* Applied; // the language file in use; nullptr: none
        const char* LangName;
    } Cases[] = {
        {"[General]\nLanguage=German\n", "en_US.UTF-8", "German.ini", "German"},
        {"[General]\nLanguage=English\n", "de_DE.UTF-8", "English.ini", "English"},
        {nullptr, "de_AT.UTF-8", "German.ini", "German"},
        {nullptr, "fr_FR.UTF-8", "English.ini", "English"},
        // A saved language whose file is gone is not in the selector: nothing is applied, the texts
        // are the built-in English ones, and the name is kept for the next start.
        {"[General]\nLanguage=Klingon\n", "de_DE.UTF-8", nullptr, "Klingon"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Config ? C.Config : "no settings file");
        std::filesystem::remove(ConfigFile());
        if (C.Config) WriteConfig(C.Config);
        TLocaleEnv Locale(C.Lang);
        FreeLanguageFiles();
        SetCurrentLanguageFile("");
        Create();
        EXPECT_EQ(Form->Language().LangName, C.LangName);
        if (C.Applied) {
            EXPECT_EQ(ExtractFileName(CurrentLanguageFile()), C.Applied);
            EXPECT_EQ(Cpu(), String(C.Applied) == "German.ini" ? "Prozessor" : "Processor");
        } else {
            EXPECT_EQ(CurrentLanguageFile(), "");
            EXPECT_EQ(Cpu(), "Processor");
        }
        Destroy();
    }
}

TEST_F(MainWindowTest, ALanguageWithoutNativeNameWaitsUntilItIsPicked) {
    WriteUtf16File(FDir / "Languages/Nameless.ini", "[Translation]\ncpu=Nameless CPU\n");
    WriteConfig("[General]\nLanguage=Nameless\n");
    Create();
    // The selector's text would not change, so the language is not applied.
    EXPECT_EQ(CurrentLanguageFile(), "");
    EXPECT_EQ(Cpu(), "Processor");
}

// Broken language files fall back to English.ini and then to the built-in texts; the window opens,
// runs and closes all the same.
TEST_F(MainWindowTest, BrokenLanguageFilesFallBack) {
    struct {
        const char* Name;
        std::function<void(const std::string& Path)> Write;
        bool Applied; // a file without a readable native name is not applied at start
    } Cases[] = {
        {"empty", [](const std::string& P) { WriteTestFile(P, ""); }, false},
        {"UTF-8 without mark",
         [](const std::string& P) { WriteTestFile(P, "[Lang]\nNativeLanguage=Deutsch\n[Translation]\ncpu=Prozessor\n"); },
         true},
        {"lacking the key", [](const std::string& P) { WriteUtf16File(P, "[Lang]\nNativeLanguage=Deutsch\n"); }, true},
        {"binary garbage",
         [](const std::string& P) { WriteTestFile(P, std::string("\xFF\xFE\x00\xD8\x00\x00\x01", 7)); }, false},
    };
    WriteUtf16File(FDir / "Languages/English.ini", "[Lang]\nNativeLanguage=English\n[Translation]\ncpu=CPU (English file)\n");
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Write(FDir / "Languages/German.ini");
        WriteConfig("[General]\nLanguage=German\n");
        FreeLanguageFiles();
        SetCurrentLanguageFile("");
        TProbeGate G;
        TMainFormSetup S = Defaults();
        S.Probes = G.Probes();
        G.OpenAll();
        Create(std::move(S));
        Form->Show();
        EXPECT_TRUE(PumpUntil([&] { return Form->Run().LastStepsHandled() == WorkerCount; }));
        // Applied, the missing text comes from English.ini beside it; not applied, it is built in.
        EXPECT_EQ(Cpu(), C.Applied ? "CPU (English file)" : "Processor");
        Destroy();
        EXPECT_NE(Config().find("Language=German"), std::string::npos);
    }
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsAndKeepsTheOtherKeys) {
    WriteConfig("; written by hand\n"
                "[General]\n"
                "Language=German\n"
                "HelpURL=https://help.example.org\n"
                "checkday=garbage\n"
                "[Window]\n"
                "Remember=yes\n");
    Create();
    Form->Show();
    Destroy();
    const std::string Ini = Config();
    EXPECT_NE(Ini.find("Language=German"), std::string::npos) << Ini;
    EXPECT_NE(Ini.find("checkday=" + DateToStr(Noon(), FormatSettings())), std::string::npos) << Ini;
    EXPECT_NE(Ini.find("HelpURL=https://help.example.org"), std::string::npos) << Ini;
    EXPECT_NE(Ini.find("[Window]\nRemember=yes"), std::string::npos) << Ini;
    EXPECT_NE(Ini.find("; written by hand"), std::string::npos) << Ini;
}

TEST_F(MainWindowTest, ABadSettingsFileNeverStopsTheWindow) {
    // Garbage reads as no settings at all; closing writes the two keys.
    WriteTestFile(ConfigFile(), std::string("\x00\x01\x02garbage\xFF\n=\n[[\n", 17));
    Create();
    Form->Show();
    EXPECT_EQ(Form->Language().LangName, "English");
    EXPECT_EQ(Form->UpdateChecksStarted(), 1);
    Destroy();
    EXPECT_NE(Config().find("Language=English"), std::string::npos);

    // A settings "file" that is a folder can be neither read nor written: the window opens, and on
    // closing the standard error box says so while the window goes.
    std::filesystem::remove(ConfigFile());
    std::filesystem::create_directory(ConfigFile());
    THeadlessBackend* B = HeadlessBackend();
    ASSERT_NE(B, nullptr);
    B->ClearDialogs();
    Create();
    Form->Show();
    Destroy();
    ASSERT_EQ(B->Dialogs().size(), 1u);
    EXPECT_EQ(B->Dialogs()[0].Params.Kind, TDialogKind::dkError);
    EXPECT_NE(B->Dialogs()[0].Params.Text.find("Unable to write to"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(ConfigFile()));
}

TEST_F(MainWindowTest, TheWindowHasOneFixedSizeAndOpensCentred) {
    Create();
    EXPECT_EQ(Form->ClientWidth(), 838);
    EXPECT_EQ(Form->ClientHeight(), 489);
    EXPECT_EQ(Form->Width(), 854);
    EXPECT_EQ(Form->Height(), 528);
    EXPECT_EQ(Form->BorderStyle(), bsSingle);
    EXPECT_EQ(Form->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(Form->Color(), TColor(0x00F3F3F3));
    Form->Show();
    Pump();
    const TMonitorParams M = HeadlessBackend()->Monitors()[0];
    EXPECT_EQ(Form->Left(), M.Bounds.Left + (M.Bounds.Width() - 854) / 2);
    EXPECT_EQ(Form->Top(), M.Bounds.Top + (M.Bounds.Height() - 528) / 2);
    const TRect Before = Form->BoundsRect();
    Form->SetBounds(Form->Left(), Form->Top(), 1200, 300);
    EXPECT_EQ(Form->Width(), Before.Width());
    EXPECT_EQ(Form->Height(), Before.Height());
    TMinMaxInfo MM;
    SendMessage(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&MM));
    EXPECT_EQ(MM.ptMinTrackSize, TPoint(854, 528));
    EXPECT_EQ(MM.ptMaxTrackSize, TPoint(854, 528));
}

TEST_F(MainWindowTest, AtOneHundredFiftyPercentTheClientAreaScales) {
    THeadlessBackend* B = HeadlessBackend();
    const std::vector<TMonitorParams> Saved = B->Monitors();
    std::vector<TMonitorParams> Dense = Saved;
    Dense[0].PixelsPerInch = 144;
    B->SetMonitors(Dense);
    Create();
    EXPECT_EQ(Form->ClientWidth(), 1257);
    EXPECT_EQ(Form->ClientHeight(), 734);
    // One factor for every toolkit value, from the form component.
    EXPECT_EQ(Form->VynStdForm1->Dfactor(), 1.5);
    EXPECT_EQ(Form->lblinfo->Font()->Size(), 15) << "(8 + 2) x 1.5";
    EXPECT_EQ(Form->lstInfo->Font()->Size(), 12);
    EXPECT_EQ(Form->lbllang->Height(), 38) << "25 x 1.5, halves to even";
    const Integer W = Form->Width(), H = Form->Height();
    Form->SetBounds(0, 0, W + 100, H + 100);
    EXPECT_EQ(Form->Width(), W);
    EXPECT_EQ(Form->Height(), H);
    Destroy();
    B->SetMonitors(Saved);
}

TEST_F(MainWindowTest, TheNonVisualComponentsCarryTheirDesignData) {
    Create();
    const TVynSkinItems* Skins = Form->VynSkinManager1->Skins();
    ASSERT_EQ(Skins->Count(), 5);
    const char* Names[] = {"Ani", "support", "nosupport", "haveproblem", "logo"};
    for (Integer i = 0; i < 5; ++i)
        EXPECT_EQ(Skins->Items(i)->Name(), Names[i]);
    EXPECT_EQ(Form->VynSVG1->SkinSet()->Graph(), 0);
    EXPECT_EQ(Form->VynSVG1->StoredWidth(), 30);
    EXPECT_EQ(Form->VynSVG1->StoredHeight(), 30);
    EXPECT_TRUE(Form->VynSVG1->HasAnimations());
    EXPECT_FALSE(Form->VynSVG1->IsAnimate()) << "the spinner turns once the window shows";
    EXPECT_EQ(Form->VynSVG1->Tag(), 0);
    EXPECT_EQ(Form->VynColorManager1->Caption()->Normal(), clInactiveCaption);
    EXPECT_EQ(Form->VynColorManager1->Caption()->Active(), clActiveCaption);
    EXPECT_EQ(Form->VynColorManager1->Switch()->Btn(), clTeal);
}

TEST_F(MainWindowTest, TheHeadlineAndTheLogoCarryTheirDesignData) {
    Create();
    const TVynLabel* L = Form->lblinfo;
    EXPECT_EQ(L->BoundsRect(), TRect(27, 16, 27 + 614, 16 + 25));
    EXPECT_EQ(L->Tag(), 2);
    EXPECT_EQ(L->Font()->Name(), "Tahoma") << "the language's font";
    EXPECT_EQ(L->Font()->Size(), 10) << "the language's size + 2";
    EXPECT_TRUE(L->Font()->Style().Contains(fsBold));
    EXPECT_EQ(L->Font()->Color(), TColor(0x00383838));
    EXPECT_FALSE(L->AcceptColorManager());
    EXPECT_TRUE(L->Transparent());
    EXPECT_FALSE(L->AutoFit());
    EXPECT_EQ(L->Margin(), 2);
    EXPECT_EQ(L->Caption(), "Check if this PC meets the Windows 11 system requirements.");
    const TVynImage* I = Form->VynImage1;
    EXPECT_EQ(I->BoundsRect(), TRect(673, 14, 673 + 140, 14 + 30));
    EXPECT_EQ(I->SkinSet()->Graph(), 4);
    EXPECT_EQ(I->Cursor(), crHandPoint);
    EXPECT_FALSE(I->Transparent());
    EXPECT_EQ(I->Color(), TColor(0x00F3F3F3));
    EXPECT_FALSE(I->Stretch());
    EXPECT_FALSE(I->Center());
}

// The language's font goes to the window and the list at its size, to the headline at its size
// + 2; the controls keep their own colours and styles.
TEST_F(MainWindowTest, TheLanguageGivesTheFonts) {
    WriteUtf16File(FDir / "Languages/Russian.ini", "[Lang]\n"
                                                  "NativeLanguage=Русский\n"
                                                  "[Translation]\n"
                                                  "DefaultCharSet=RUSSIAN_CHARSET\n"
                                                  "DefaultFont=DejaVu Sans\n"
                                                  "DefaultFontSize=9\n");
    WriteConfig("[General]\nLanguage=Russian\n");
    Create();
    EXPECT_EQ(Form->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Form->Font()->Size(), 9);
    EXPECT_EQ(Form->Font()->Charset(), RUSSIAN_CHARSET);
    EXPECT_TRUE(Form->Font()->Style().Empty());
    EXPECT_EQ(Form->lstInfo->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Form->lstInfo->Font()->Size(), 9);
    EXPECT_TRUE(Form->lstInfo->Font()->Style().Contains(fsBold));
    EXPECT_EQ(Form->lblinfo->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Form->lblinfo->Font()->Size(), 11);
    EXPECT_EQ(Form->lblinfo->Font()->Charset(), RUSSIAN_CHARSET);
    EXPECT_EQ(Form->lblinfo->Font()->Color(), TColor(0x00383838));
}
