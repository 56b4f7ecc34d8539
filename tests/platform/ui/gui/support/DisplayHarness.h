#pragma once
// What the display tests share: screenshots through ImageMagick, input through xdotool, and running
// the loop for a while of real time.

#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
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

constexpr uint32_t Rgb(TColor C) {
    return (uint32_t(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}
