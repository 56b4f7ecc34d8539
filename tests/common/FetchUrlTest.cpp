// Fetching text over HTTP: limits, the request sent, what the caller gets back.

#include "common/FetchUrl.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

THttpOptions Quick() {
    THttpOptions o;
    o.ConnectTimeoutMs = 1000;
    o.TotalTimeoutMs = 1500;
    return o;
}

TEST(FetchUrlTest, ReturnsTheBodyAsText) {
    TLocalHttpServer server;
    struct {
        const char* Name;
        std::string Body;
        std::string Expected;
    } cases[] = {
        {"plain", "{\"stopped\":1}", "{\"stopped\":1}"},
        {"cut at the first zero byte", std::string("abc\0def", 7), "abc"},
        {"bad UTF-8 replaced",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        server.Serve(c.Body);
        EXPECT_EQ(FetchUrlText(server.Url()), c.Expected) << c.Name;
    }
    std::string req = server.LastRequest();
    EXPECT_EQ(req.rfind("GET /getinfo.php?p_id=30 HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("\r\nAccept-Charset: utf-8\r\n"), std::string::npos) << req;
    EXPECT_NE(req.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << req;
    EXPECT_EQ(req.find("User-Agent"), std::string::npos) << req; // the program does not introduce itself
}

TEST(FetchUrlTest, FailuresGiveEmptyText) {
    TLocalHttpServer server;
    THttpOptions small = Quick();
    small.MaxBytes = 10;
    server.Serve("0123456789");
    EXPECT_EQ(FetchUrlText(server.Url(), small), "0123456789"); // exactly the limit
    server.Serve("0123456789A");
    EXPECT_EQ(FetchUrlText(server.Url(), small), "");

    server.SetMode(TLocalHttpServer::hmHuge); // over 1 MiB without a length header
    EXPECT_EQ(FetchUrlText(server.Url()), "");

    server.SetMode(TLocalHttpServer::hmSilent);
    EXPECT_EQ(FetchUrlText(server.Url(), Quick()), "");

    int before = server.RequestCount();
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/x", "", "127.0.0.1"})
        EXPECT_EQ(FetchUrlText(address, Quick()), "") << address;
    EXPECT_EQ(server.RequestCount(), before);
}

TEST(FetchUrlTest, FollowsRedirectsToWebAddressesOnly) {
    TLocalHttpServer target, server;
    target.Serve("moved here");
    server.Redirect(target.Url("/new"));
    EXPECT_EQ(FetchUrlText(server.Url(), Quick()), "moved here");
    EXPECT_EQ(target.LastRequest().rfind("GET /new ", 0), 0u);

    server.Redirect("file:///etc/hostname");
    EXPECT_EQ(FetchUrlText(server.Url(), Quick()), "");
}

TEST(FetchUrlTest, NoServerListening) {
    std::string url;
    {
        TLocalHttpServer gone;
        url = gone.Url();
    }
    EXPECT_EQ(FetchUrlText(url, Quick()), "");
}

// An abort from another thread ends a request the server never answers at once, over plain HTTP and
// inside a TLS handshake (where the server gives up after 5 s); a switch thrown before the request
// starts nothing.
TEST(FetchUrlTest, AnAbortEndsTheRequestAtOnce) {
    TLocalHttpServer server;
    server.SetMode(TLocalHttpServer::hmSilent);
    THttpOptions slow;
    slow.ConnectTimeoutMs = 60000;
    slow.TotalTimeoutMs = 60000;
    for (const std::string& url : {server.Url(), "https" + server.Url().substr(4)}) {
        SCOPED_TRACE(url);
        THttpAbort abort;
        THttpOptions o = slow;
        o.Abort = &abort;
        const int connections = server.ConnectionCount();
        std::chrono::steady_clock::time_point aborted;
        std::thread stopper([&] {
            for (int i = 0; i < 2000 && server.ConnectionCount() == connections; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            aborted = std::chrono::steady_clock::now();
            abort.Abort();
        });
        EXPECT_EQ(FetchUrlText(url, o), "");
        const auto ended = std::chrono::steady_clock::now();
        stopper.join();
        EXPECT_GT(server.ConnectionCount(), connections);
        EXPECT_LT(ended - aborted, std::chrono::seconds(3));
    }
    THttpAbort thrown;
    thrown.Abort();
    THttpOptions o = slow;
    o.Abort = &thrown;
    const int connections = server.ConnectionCount();
    EXPECT_EQ(FetchUrlText(server.Url(), o), "");
    EXPECT_EQ(server.ConnectionCount(), connections);
}

} // namespace
