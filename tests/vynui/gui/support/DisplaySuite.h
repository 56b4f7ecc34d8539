#pragma once
// What the toolkit's display suites share: the window system started afresh for each suite, with
// or without a compositor running first, over a desktop of a known colour; screen points for
// xdotool; screenshots kept for a person to look at.

#include "platform/ui/gui/support/DisplayHarness.h"

#include "platform/ui/Backend.h"
#include "platform/wm/SdlBackend.h"

#include <cstdio>
#include <memory>

// The root window's colour, set by the suites.
constexpr uint32_t DisplayDesktop = 0x3060C0;

inline std::string ScreenAt(TPoint P) {
    return std::to_string(P.X) + " " + std::to_string(P.Y);
}

// A screenshot kept when TOLVIX_SHOT_DIR names a folder.
inline void KeepShot(const std::string& Name) {
    if (const char* d = std::getenv("TOLVIX_SHOT_DIR")) {
        std::string cmd = std::string("import -window root ") + d + "/" + Name + ".png 2>/dev/null";
        [[maybe_unused]] int r = std::system(cmd.c_str());
    }
}

class TDisplaySuite {
public:
    // Without a display (or with TOLVIX_HEADLESS) nothing starts and Running() stays false.
    static void Start(bool WithCompositor) {
        Name.clear();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || std::getenv("TOLVIX_HEADLESS")) return;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", DisplayDesktop);
        [[maybe_unused]] int r = std::system((std::string("xsetroot -solid '#") + hex + "' 2>/dev/null").c_str());
        if (WithCompositor) {
            Compositor = std::make_unique<TDisplayProgram>(std::vector<std::string>{"xcompmgr", "-c"});
            if (!Compositor->Running()) return;
        }
        try {
            SetBackend(std::make_unique<TSdlBackend>());
            Name = Backend()->Name();
        } catch (const std::exception&) {
        }
    }
    static void Stop() {
        SetBackend(nullptr);
        Compositor.reset();
    }
    static bool Running() { return Name == "sdl2"; }
    static bool CompositorRunning() { return Compositor && Compositor->Running(); }

    static inline String Name;
    static inline std::unique_ptr<TDisplayProgram> Compositor;
};
