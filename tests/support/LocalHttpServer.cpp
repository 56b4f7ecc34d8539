#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

bool SendAll(int fd, const char* p, std::size_t n) {
    while (n) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

} // namespace

TLocalHttpServer::TLocalHttpServer() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        ::pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error("local HTTP server: cannot listen");
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Run(); });
}

TLocalHttpServer::~TLocalHttpServer() {
    char c = 'q';
    (void)!::write(FWake[1], &c, 1);
    FThread.join();
    ::close(FListen);
    ::close(FWake[0]);
    ::close(FWake[1]);
}

void TLocalHttpServer::Serve(const std::string& Body) {
    std::lock_guard<std::mutex> g(FLock);
    FMode = hmBody;
    FBody = Body;
}

void TLocalHttpServer::Redirect(const std::string& Location) {
    std::lock_guard<std::mutex> g(FLock);
    FMode = hmRedirect;
    FLocation = Location;
}

void TLocalHttpServer::SetMode(TMode Mode) {
    std::lock_guard<std::mutex> g(FLock);
    FMode = Mode;
}

std::string TLocalHttpServer::Url(const std::string& Path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + Path;
}

std::string TLocalHttpServer::LastRequest() const {
    std::lock_guard<std::mutex> g(FLock);
    return FLastRequest;
}

int TLocalHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> g(FLock);
    return FRequests;
}

int TLocalHttpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> g(FLock);
    return FConnections;
}

void TLocalHttpServer::Run() {
    for (;;) {
        pollfd p[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> g(FLock);
            ++FConnections;
        }
        Answer(fd);
        ::close(fd);
    }
}

void TLocalHttpServer::Answer(int Fd) {
    std::string req;
    char buf[4096];
    while (req.find("\r\n\r\n") == std::string::npos) {
        pollfd p[2] = {{Fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(p, 2, 5000) <= 0 || p[1].revents) return;
        ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        req.append(buf, std::size_t(n));
    }
    TMode mode;
    std::string body, location;
    {
        std::lock_guard<std::mutex> g(FLock);
        FLastRequest = req;
        ++FRequests;
        mode = FMode;
        body = FBody;
        location = FLocation;
    }
    if (mode == hmSilent) {
        // Hold the connection until the client gives up or the server stops.
        pollfd p[2] = {{Fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        while (::poll(p, 2, -1) > 0 && !p[1].revents) {
            if (::recv(Fd, buf, sizeof buf, 0) <= 0) return;
        }
        return;
    }
    if (mode == hmHuge) {
        std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        if (!SendAll(Fd, head.data(), head.size())) return;
        std::string chunk(64 * 1024, ' ');
        std::size_t left = HugeSize;
        while (left) {
            std::size_t n = std::min(left, chunk.size());
            if (!SendAll(Fd, chunk.data(), n)) return;
            left -= n;
        }
        return;
    }
    if (mode == hmRedirect) {
        std::string resp = "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
        SendAll(Fd, resp.data(), resp.size());
        return;
    }
    std::string resp = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    SendAll(Fd, resp.data(), resp.size());
}
