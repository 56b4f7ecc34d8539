#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for the update tests: one thread, one connection at a time,
// answering every GET with what the test set up.

#include <mutex>
#include <string>
#include <thread>

class TLocalHttpServer {
public:
    enum TMode {
        hmBody,     // 200 with the body set by Serve
        hmSilent,   // reads the request and never answers
        hmHuge,     // 200 with HugeSize bytes and no length header, so only the reader can stop it
        hmRedirect, // 302 to the address set by Redirect
    };
    static constexpr std::size_t HugeSize = 1024 * 1024 + 1;

    TLocalHttpServer();
    ~TLocalHttpServer();

    void Serve(const std::string& Body); // hmBody
    void SetMode(TMode Mode);
    void Redirect(const std::string& Location); // hmRedirect
    std::string Url(const std::string& Path = "/getinfo.php?p_id=30") const;
    std::string LastRequest() const;
    int RequestCount() const;
    // Connections taken, requests or not (a TLS client's hello is none).
    int ConnectionCount() const;

private:
    void Run();
    void Answer(int Fd);

    int FListen = -1;
    int FWake[2] = {-1, -1};
    int FPort = 0;
    std::thread FThread;
    mutable std::mutex FLock;
    TMode FMode = hmBody;
    std::string FBody;
    std::string FLocation;
    std::string FLastRequest;
    int FRequests = 0;
    int FConnections = 0;
};
