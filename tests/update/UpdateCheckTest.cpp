// The update check end to end against a local server: the checker thread, its report on the UI
// thread and the window's decision to ask and to open the download address.

#include "update/UpdateCheck.h"
#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct TOutcome {
    bool Finished = false;
    bool BeganOnUIThread = false;
    bool FinishedOnUIThread = false;
    String InfoFile;
    String VerInfo;
    String DownLink;
    Integer Build = 0;
    String Blog;
    bool Force = false;
    bool Asked = false;
    String Question;
    std::vector<String> Opened;
};

THttpOptions Quick() {
    THttpOptions o;
    o.ConnectTimeoutMs = 1000;
    o.TotalTimeoutMs = 1500;
    return o;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeLanguageFiles();
        SetCurrentLanguageFile("");
    }
    // As the program's end does: no checker outlives the test into the process's exit.
    void TearDown() override { EXPECT_TRUE(StopUpdateChecks(10000)); }

    // Runs one checker to its end; the user answers Yes to the question.
    TOutcome Run(Integer AppBuild, const THttpOptions& Options = {}, const std::string& TempDir = "") {
        TOutcome out;
        auto* t = new TCheckUpdate(AppBuild, Server.Url());
        TCheckUpdate* ref = t;
        EXPECT_EQ(t->CheckURL(), Server.Url());
        t->SetFreeOnTerminate(false);
        t->SetHttpOptions(Options);
        t->SetTempDir(TempDir.empty() ? Temp : TempDir);
        t->OnBegin = [&](TObject*) { out.BeganOnUIThread = IsMainThread(); };
        t->OnFinish = [&](TObject* Sender, const String& InfoFile, TStringList* VerInfo,
                          const String& DownLink, Integer Build, const String& BlogURL, bool forceupdate,
                          void* Feature) {
            out.Finished = true;
            out.FinishedOnUIThread = IsMainThread();
            out.InfoFile = InfoFile;
            out.VerInfo = VerInfo->Text();
            out.DownLink = DownLink;
            out.Build = Build;
            out.Blog = BlogURL;
            out.Force = forceupdate;
            EXPECT_EQ(Sender, ref);
            EXPECT_EQ(Feature, nullptr);
            TUpdatePrompt prompt;
            prompt.Confirm = [&](const String& Text) {
                out.Asked = true;
                out.Question = Text;
                return true;
            };
            prompt.Open = [&](const String& Address) { out.Opened.push_back(Address); };
            UpdateCheckFinished(ref, AppBuild, Build, DownLink, prompt);
            EXPECT_EQ(ref, nullptr);
        };
        t->Start();
        t->WaitFor(); // runs the synchronized events meanwhile
        EXPECT_FALSE(t->Busy());
        delete t;
        return out;
    }

    TLocalHttpServer Server;
    TScratchDir Scratch;
    const std::string Temp = Scratch.Path() + "/";
};

std::string Offer(const std::string& Build, const std::string& Url) {
    return R"({"stopped":0,"build":)" + Build + R"(,"forceupdate":1,"blog_url":"https://blog.example/n",)" +
           (Url.empty() ? std::string() : R"("url":")" + Url + R"(",)") + R"("update_info":"one\ntwo"})";
}

TEST_F(UpdateCheckTest, AsksOnlyForANewerBuildAndOpensOnlyWebAddresses) {
    struct {
        const char* Name;
        std::string Body;
        bool Asked;
        std::vector<String> Opened;
        Integer Build;
    } cases[] = {
        {"newer", Offer("25", "https://dl.example/t.zip"), true, {"https://dl.example/t.zip"}, 25},
        {"newer over http", Offer("25", "HTTP://dl.example/t.zip"), true, {"HTTP://dl.example/t.zip"}, 25},
        {"same build", Offer("24", "https://dl.example/t.zip"), false, {}, 24},
        {"older build", Offer("23", "https://dl.example/t.zip"), false, {}, 23},
        {"stopped",
         R"({"stopped":1,"build":99,"blog_url":"","url":"https://dl.example/","update_info":""})",
         false,
         {},
         24},
        {"no url", Offer("25", ""), true, {}, 25},
        {"file address", Offer("25", "file:///etc/passwd"), true, {}, 25},
        {"script address", Offer("25", "javascript:alert(1)"), true, {}, 25},
        {"program path", Offer("25", "/usr/bin/xterm"), true, {}, 25},
        {"not JSON", "<html>Service Unavailable</html>", false, {}, 24},
    };
    for (const auto& c : cases) {
        Server.Serve(c.Body);
        TOutcome o = Run(24);
        EXPECT_TRUE(o.Finished) << c.Name;
        EXPECT_TRUE(o.BeganOnUIThread) << c.Name;
        EXPECT_TRUE(o.FinishedOnUIThread) << c.Name;
        EXPECT_EQ(o.Asked, c.Asked) << c.Name;
        EXPECT_EQ(o.Opened, c.Opened) << c.Name;
        EXPECT_EQ(o.Build, c.Build) << c.Name;
        if (o.Asked) {
            EXPECT_EQ(o.Question, "A new version is available! Do you want upgrade it now?") << c.Name;
        }
    }
}

TEST_F(UpdateCheckTest, KeepsACopyOfTheAnswerInTheTempFolder) {
    std::string body = Offer("25", "https://dl.example/t.zip");
    Server.Serve(body);
    // A '%' is an ordinary character in a folder name here, not an unexpanded variable.
    std::string percent = Temp + "50%/";
    fs::create_directory(percent);
    for (const std::string& dir : {Temp, percent}) {
        TOutcome o = Run(24, {}, dir);
        ASSERT_EQ(o.InfoFile.rfind(dir, 0), 0u) << o.InfoFile;
        EXPECT_TRUE(std::regex_match(o.InfoFile.substr(dir.size()), std::regex("[a-z]{8}\\.ini")))
            << o.InfoFile;
        std::ifstream f(o.InfoFile);
        std::stringstream s;
        s << f.rdbuf();
        EXPECT_EQ(s.str(), body + "\n");
        EXPECT_EQ(o.VerInfo, "one\ntwo\n");
        EXPECT_EQ(o.Blog, "https://blog.example/n");
        EXPECT_TRUE(o.Force);
    }
    EXPECT_NE(Server.LastRequest().find("\r\nAccept-Charset: utf-8\r\n"), std::string::npos);
}

TEST_F(UpdateCheckTest, NoAnswerOrTooLongAnAnswerMeansNoQuestion) {
    for (auto mode : {TLocalHttpServer::hmSilent, TLocalHttpServer::hmHuge}) {
        Server.SetMode(mode);
        TOutcome o = Run(24, Quick());
        EXPECT_TRUE(o.Finished) << mode;
        EXPECT_FALSE(o.Asked) << mode;
        EXPECT_EQ(o.Build, 24) << mode;
        EXPECT_EQ(o.InfoFile, "") << mode;
        EXPECT_TRUE(fs::is_empty(Temp)) << mode;
    }
}

size_t ThreadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

TEST_F(UpdateCheckTest, StartsOneCheckerAtATimeWhichFreesItself) {
    Server.SetMode(TLocalHttpServer::hmSilent);
    size_t threads = ThreadCount();
    TCheckUpdate* current = nullptr;
    bool asked = false;
    auto onFinish = [&](TObject*, const String&, TStringList*, const String& DownLink, Integer Build,
                        const String&, bool, void*) {
        TUpdatePrompt p;
        p.Confirm = [&](const String&) { return asked = true; };
        UpdateCheckFinished(current, 24, Build, DownLink, p);
    };
    ASSERT_TRUE(StartUpdateCheck(current, 24, Server.Url(), onFinish, Quick()));
    ASSERT_NE(current, nullptr);
    TCheckUpdate* first = current;
    EXPECT_FALSE(StartUpdateCheck(current, 24, Server.Url(), onFinish, Quick()));
    EXPECT_EQ(current, first);

    // A safety net only: the checker gives up after its 1.5 s limit.
    for (int i = 0; i < 600 && current; ++i)
        CheckSynchronize(50);
    EXPECT_EQ(current, nullptr);
    EXPECT_FALSE(asked);
    for (int i = 0; i < 600 && ThreadCount() > threads; ++i)
        Sleep(10);
    EXPECT_EQ(ThreadCount(), threads);
}

// The program's end cancels a check the server holds up, over plain HTTP and in a TLS handshake,
// drops its answer and waits for its thread; the thread is gone (joined) before this test's process
// runs its exit handlers, OpenSSL's cleanup among them.
TEST_F(UpdateCheckTest, TheProgramsEndCancelsARunningCheckAndWaitsForIt) {
    Server.SetMode(TLocalHttpServer::hmSilent);
    const size_t threads = ThreadCount();
    THttpOptions slow;
    slow.ConnectTimeoutMs = 60000;
    slow.TotalTimeoutMs = 60000;
    for (const std::string& url : {Server.Url(), "https" + Server.Url().substr(4)}) {
        SCOPED_TRACE(url);
        TCheckUpdate* current = nullptr;
        bool answered = false;
        auto onFinish = [&](TObject*, const String&, TStringList*, const String&, Integer, const String&, bool,
                            void*) { answered = true; };
        const int connections = Server.ConnectionCount();
        ASSERT_TRUE(StartUpdateCheck(current, 24, url, onFinish, slow));
        // Idle priority: on a busy machine the checker may take a while to get going.
        for (int i = 0; i < 2000 && Server.ConnectionCount() == connections; ++i)
            CheckSynchronize(10);
        ASSERT_GT(Server.ConnectionCount(), connections);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(StopUpdateChecks(10000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(ThreadCount(), threads);
        CheckSynchronize(0);
        EXPECT_FALSE(answered);
    }
    EXPECT_TRUE(StopUpdateChecks(0)); // nothing left
}

} // namespace

namespace {

TEST(UpdatePromptTest, AsksThroughTheMessageBoxInTheCurrentLanguage) {
    FreeLanguageFiles();
    SetCurrentLanguageFile(std::string(TOLVIX_SOURCE_DIR) + "/languages/German.ini");
    THeadlessBackend* ui = HeadlessBackend();
    ASSERT_NE(ui, nullptr);
    ui->ClearDialogs();
    std::vector<String> opened;
    TUpdatePrompt prompt;
    prompt.Open = [&](const String& a) { opened.push_back(a); };

    TCheckUpdate never(24, "");
    never.SetFreeOnTerminate(false);
    TCheckUpdate* ref = &never;
    ui->QueueDialogAnswer(mrNo);
    EXPECT_TRUE(UpdateCheckFinished(ref, 24, 25, "https://dl.example/t.zip", prompt));
    EXPECT_EQ(ref, nullptr);
    ui->QueueDialogAnswer(mrYes);
    EXPECT_TRUE(UpdateCheckFinished(ref, 24, 25, "https://dl.example/t.zip", prompt));
    EXPECT_FALSE(UpdateCheckFinished(ref, 25, 25, "https://dl.example/t.zip", prompt));

    ASSERT_EQ(ui->Dialogs().size(), 2u);
    const TDialogParams& box = ui->Dialogs()[0].Params;
    EXPECT_EQ(box.Kind, TDialogKind::dkConfirmation);
    EXPECT_EQ(box.Text, "Eine neue Version ist verfügbar! Möchten Sie jetzt aktualisieren?");
    std::vector<int> results;
    for (const auto& b : box.Buttons)
        results.push_back(b.Result);
    EXPECT_EQ(results, (std::vector<int>{mrYes, mrNo}));
    EXPECT_EQ(opened, std::vector<String>{"https://dl.example/t.zip"});
    FreeLanguageFiles();
    SetCurrentLanguageFile("");
}

} // namespace
