#pragma once
// What the display tests share: screenshots through ImageMagick, input through xdotool, running the
// loop for a while of real time, and helper programs (a window manager, a compositor) on the display.

#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

struct TShot {
    int W = 0, H = 0;
    std::vector<uint8_t> Rgb;
    uint32_t At(int x, int y) const {
        size_t i = (size_t(y) * W + x) * 3;
        return (uint32_t(Rgb[i]) << 16) | (uint32_t(Rgb[i + 1]) << 8) | Rgb[i + 2];
    }
};

// The whole screen as a binary PPM through ImageMagick's import.
inline bool TakeScreenshot(TShot& S) {
    char path[] = "/tmp/tolvix-shot-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    std::string cmd = std::string("import -window root -depth 8 ppm:") + path + " 2>/dev/null";
    bool ok = std::system(cmd.c_str()) == 0;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxv = 0;
    if (ok && (in >> magic >> S.W >> S.H >> maxv) && magic == "P6" && maxv == 255) {
        in.get();
        S.Rgb.resize(size_t(S.W) * S.H * 3);
        in.read(reinterpret_cast<char*>(S.Rgb.data()), std::streamsize(S.Rgb.size()));
        ok = bool(in);
    } else {
        ok = false;
    }
    std::remove(path);
    return ok;
}

// Output of a shell command (its errors dropped).
inline std::string CommandOutput(const std::string& Command) {
    std::string Out;
    if (FILE* P = popen((Command + " 2>/dev/null").c_str(), "r")) {
        char Buf[4096];
        size_t N;
        while ((N = fread(Buf, 1, sizeof Buf, P)) > 0)
            Out.append(Buf, N);
        pclose(P);
    }
    return Out;
}

inline void Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Runs the loop for a while of real time, so the display and we settle.
inline void Settle(int Ms = 400) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A windowed control filled with its colour; a press gives it the focus.
class TPanel : public TCustomControl {
public:
    TPanel(TComponent* O, TColor C) : TCustomControl(O) { SetColor(C); }

protected:
    void Paint() override {
        Canvas()->Brush().SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton B, TShiftState S, Integer X, Integer Y) override {
        if (CanFocus()) SetFocus();
        TCustomControl::MouseDown(B, S, X, Y);
    }
};

constexpr uint32_t Rgb(TColor C) {
    return (uint32_t(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

// A program run on the test display for the life of the object: a window manager where a test needs
// the keyboard focus and a native frame to behave as on a desktop (without one, X gives the keys to
// whatever window lies under the pointer), a compositor where per-pixel alpha matters.
class TDisplayProgram {
public:
    // Starts Argv[0] from PATH and gives it SettleMs to take over the display.
    explicit TDisplayProgram(std::vector<std::string> Argv, int SettleMs = 700) {
        std::vector<char*> args;
        for (auto& a : Argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&FPid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            FPid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
        // Gone already: not installed properly or the display refused it.
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) FPid = 0;
    }
    ~TDisplayProgram() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    TDisplayProgram(const TDisplayProgram&) = delete;
    TDisplayProgram& operator=(const TDisplayProgram&) = delete;

    bool Running() const { return FPid > 0; }

private:
    pid_t FPid = 0;
};
