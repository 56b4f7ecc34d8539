#include "vynui/skin/VynUISvgRes.h"

#include "vynui/skin/VynSvg.h"

#include <cstring>

namespace {

struct TBuiltin {
    const char* Name;
    const char* Text;
};

// Copies of assets/svg, kept byte for byte equal to them (a test compares the two).
// clang-format off
const TBuiltin Builtins[] = {
// BEGIN EMBEDDED
    {"res/arrowdown.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="14" viewBox="0 0 56 14">
<path transform="translate(0,0)" d="M3 5H11L7 10Z" fill="#919AA5"/>
<path transform="translate(14,0)" d="M3 5H11L7 10Z" fill="#71ACF6"/>
<path transform="translate(28,0)" d="M3 5H11L7 10Z" fill="#5095FC"/>
<path transform="translate(42,0)" d="M3 5H11L7 10Z" fill="#D6D7D9"/>
</svg>
)svg"},
    {"res/arrowleft.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="14" viewBox="0 0 56 14">
<path transform="translate(0,0) rotate(90 7 7)" d="M3 5H11L7 10Z" fill="#919AA5"/>
<path transform="translate(14,0) rotate(90 7 7)" d="M3 5H11L7 10Z" fill="#71ACF6"/>
<path transform="translate(28,0) rotate(90 7 7)" d="M3 5H11L7 10Z" fill="#5095FC"/>
<path transform="translate(42,0) rotate(90 7 7)" d="M3 5H11L7 10Z" fill="#D6D7D9"/>
</svg>
)svg"},
    {"res/arrowright.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="14" viewBox="0 0 56 14">
<path transform="translate(0,0) rotate(-90 7 7)" d="M3 5H11L7 10Z" fill="#919AA5"/>
<path transform="translate(14,0) rotate(-90 7 7)" d="M3 5H11L7 10Z" fill="#71ACF6"/>
<path transform="translate(28,0) rotate(-90 7 7)" d="M3 5H11L7 10Z" fill="#5095FC"/>
<path transform="translate(42,0) rotate(-90 7 7)" d="M3 5H11L7 10Z" fill="#D6D7D9"/>
</svg>
)svg"},
    {"res/arrowup.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="14" viewBox="0 0 56 14">
<path transform="translate(0,0) rotate(180 7 7)" d="M3 5H11L7 10Z" fill="#919AA5"/>
<path transform="translate(14,0) rotate(180 7 7)" d="M3 5H11L7 10Z" fill="#71ACF6"/>
<path transform="translate(28,0) rotate(180 7 7)" d="M3 5H11L7 10Z" fill="#5095FC"/>
<path transform="translate(42,0) rotate(180 7 7)" d="M3 5H11L7 10Z" fill="#D6D7D9"/>
</svg>
)svg"},
    {"res/btnclose.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M18 10L28 20M28 10L18 20"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#FF8787"/><g fill="none" stroke="#FFFFFF" stroke-width="1"><path d="M18 10L28 20M28 10L18 20"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#FF5252"/><g fill="none" stroke="#FFFFFF" stroke-width="1"><path d="M18 10L28 20M28 10L18 20"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><path d="M18 10L28 20M28 10L18 20"/></g></g>
</svg>
)svg"},
    {"res/btnmax.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.4" y="10.4" width="13.2" height="9.2"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#AEAEAE" opacity="0.2"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.4" y="10.4" width="13.2" height="9.2"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#AEAEAE" fill-opacity="0.3"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.4" y="10.4" width="13.2" height="9.2"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><rect x="16.4" y="10.4" width="13.2" height="9.2"/></g></g>
</svg>
)svg"},
    {"res/btnmenu.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M16 10.5H26M16 14.5H26M16 18.5H26"/><path d="M27.5 17L29.5 19L31.5 17" stroke-linejoin="round"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#AEAEAE" opacity="0.2"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M16 10.5H26M16 14.5H26M16 18.5H26"/><path d="M27.5 17L29.5 19L31.5 17" stroke-linejoin="round"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#AEAEAE" fill-opacity="0.3"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M16 10.5H26M16 14.5H26M16 18.5H26"/><path d="M27.5 17L29.5 19L31.5 17" stroke-linejoin="round"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><path d="M16 10.5H26M16 14.5H26M16 18.5H26"/><path d="M27.5 17L29.5 19L31.5 17" stroke-linejoin="round"/></g></g>
</svg>
)svg"},
    {"res/btnmin.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M18 15.5H28"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#AEAEAE" opacity="0.2"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M18 15.5H28"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#AEAEAE" fill-opacity="0.3"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M18 15.5H28"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><path d="M18 15.5H28"/></g></g>
</svg>
)svg"},
    {"res/btnrestore.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.5" y="12.5" width="10" height="8"/><path d="M19.5 12.5V9.5H29.5V17.5H26.5"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#AEAEAE" opacity="0.2"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.5" y="12.5" width="10" height="8"/><path d="M19.5 12.5V9.5H29.5V17.5H26.5"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#AEAEAE" fill-opacity="0.3"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><rect x="16.5" y="12.5" width="10" height="8"/><path d="M19.5 12.5V9.5H29.5V17.5H26.5"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><rect x="16.5" y="12.5" width="10" height="8"/><path d="M19.5 12.5V9.5H29.5V17.5H26.5"/></g></g>
</svg>
)svg"},
    {"res/btnskin.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30" viewBox="0 0 184 30">
<g transform="translate(0,0)"><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M19.5 9.5L15.5 12L17.5 15.5L19.5 14.5V20.5H26.5V14.5L28.5 15.5L30.5 12L26.5 9.5C25.5 11 24.5 11.5 23 11.5C21.5 11.5 20.5 11 19.5 9.5Z" stroke-linejoin="round"/></g></g>
<g transform="translate(46,0)"><rect width="46" height="30" fill="#AEAEAE" opacity="0.2"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M19.5 9.5L15.5 12L17.5 15.5L19.5 14.5V20.5H26.5V14.5L28.5 15.5L30.5 12L26.5 9.5C25.5 11 24.5 11.5 23 11.5C21.5 11.5 20.5 11 19.5 9.5Z" stroke-linejoin="round"/></g></g>
<g transform="translate(92,0)"><rect width="46" height="30" fill="#AEAEAE" fill-opacity="0.3"/><g fill="none" stroke="#8B8B8C" stroke-width="1"><path d="M19.5 9.5L15.5 12L17.5 15.5L19.5 14.5V20.5H26.5V14.5L28.5 15.5L30.5 12L26.5 9.5C25.5 11 24.5 11.5 23 11.5C21.5 11.5 20.5 11 19.5 9.5Z" stroke-linejoin="round"/></g></g>
<g transform="translate(138,0)"><g fill="none" stroke="#E5E5E5" stroke-width="1"><path d="M19.5 9.5L15.5 12L17.5 15.5L19.5 14.5V20.5H26.5V14.5L28.5 15.5L30.5 12L26.5 9.5C25.5 11 24.5 11.5 23 11.5C21.5 11.5 20.5 11 19.5 9.5Z" stroke-linejoin="round"/></g></g>
</svg>
)svg"},
    {"res/check.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M3.5 8.5L6.5 11.5L12.5 4.5" fill="none" stroke="#71ACF6" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
)svg"},
    {"res/checkbox.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="12" viewBox="0 0 96 12">
<g transform="translate(0,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#CECED2"/></g>
<g transform="translate(12,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#CECED2"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(24,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#5397FF"/></g>
<g transform="translate(36,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#5397FF"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(48,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#F5F8FC" stroke="#7EB1FF"/></g>
<g transform="translate(60,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#F5F8FC" stroke="#7EB1FF"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(72,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#E9E9E9" stroke="#CECED2"/></g>
<g transform="translate(84,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#E9E9E9" stroke="#CECED2"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#888888" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
</svg>
)svg"},
    {"res/halfcheck.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="144" height="12" viewBox="0 0 144 12">
<g transform="translate(0,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#CECED2"/></g>
<g transform="translate(12,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#CECED2"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(24,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#CECED2"/><rect x="3" y="3" width="6" height="6" fill="#040000"/></g>
<g transform="translate(36,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#5397FF"/></g>
<g transform="translate(48,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#5397FF"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(60,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#FFFFFF" stroke="#5397FF"/><rect x="3" y="3" width="6" height="6" fill="#040000"/></g>
<g transform="translate(72,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#F5F8FC" stroke="#7EB1FF"/></g>
<g transform="translate(84,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#F5F8FC" stroke="#7EB1FF"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#040000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(96,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#F5F8FC" stroke="#7EB1FF"/><rect x="3" y="3" width="6" height="6" fill="#040000"/></g>
<g transform="translate(108,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#E9E9E9" stroke="#CECED2"/></g>
<g transform="translate(120,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#E9E9E9" stroke="#CECED2"/><path d="M2.5 6L5 8.5L9.5 3.5" fill="none" stroke="#888888" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></g>
<g transform="translate(132,0)"><rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="#E9E9E9" stroke="#CECED2"/><rect x="3" y="3" width="6" height="6" fill="#888888"/></g>
</svg>
)svg"},
    {"res/radio.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="4" fill="#71ACF6"/>
</svg>
)svg"},
    {"res/radiobox.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="12" viewBox="0 0 96 12">
<g transform="translate(0,0)"><circle cx="6" cy="6" r="5.5" fill="#FFFFFF" stroke="#CECED2"/></g>
<g transform="translate(12,0)"><circle cx="6" cy="6" r="5.5" fill="#FFFFFF" stroke="#CECED2"/><circle cx="6" cy="6" r="3" fill="#040000"/></g>
<g transform="translate(24,0)"><circle cx="6" cy="6" r="5.5" fill="#FFFFFF" stroke="#5397FF"/></g>
<g transform="translate(36,0)"><circle cx="6" cy="6" r="5.5" fill="#FFFFFF" stroke="#5397FF"/><circle cx="6" cy="6" r="3" fill="#040000"/></g>
<g transform="translate(48,0)"><circle cx="6" cy="6" r="5.5" fill="#F5F8FC" stroke="#7EB1FF"/></g>
<g transform="translate(60,0)"><circle cx="6" cy="6" r="5.5" fill="#F5F8FC" stroke="#7EB1FF"/><circle cx="6" cy="6" r="3" fill="#040000"/></g>
<g transform="translate(72,0)"><circle cx="6" cy="6" r="5.5" fill="#E9E9E9" stroke="#CECED2"/></g>
<g transform="translate(84,0)"><circle cx="6" cy="6" r="5.5" fill="#E9E9E9" stroke="#CECED2"/><circle cx="6" cy="6" r="3" fill="#888888"/></g>
</svg>
)svg"},
    {"skin/ani.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30" viewBox="0 0 30 30">
<circle cx="15" cy="15" r="12" fill="none" stroke="#FF6700" stroke-opacity="0.2" stroke-width="3"/>
<g>
<path d="M15 3A12 12 0 0 1 27 15" fill="none" stroke="#FF6700" stroke-width="3" stroke-linecap="round"/>
<animateTransform attributeName="transform" type="rotate" from="0 15 15" to="360 15 15" dur="0.5s" repeatCount="indefinite"/>
</g>
</svg>
)svg"},
    {"skin/haveproblem.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<circle cx="12" cy="12" r="10.25" fill="none" stroke="#f7931e" stroke-width="1.5"/>
<path d="M8.8 9.3C8.8 7.4 10.2 6.2 12 6.2C13.8 6.2 15.2 7.4 15.2 9.1C15.2 10.5 14.3 11.2 13.3 11.8C12.4 12.4 12 13 12 14.2" fill="none" stroke="#f7931e" stroke-width="2.6" stroke-linecap="round"/>
<circle cx="12" cy="17.9" r="1.6" fill="#f7931e"/>
</svg>
)svg"},
    {"skin/logo.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="30" viewBox="0 0 140 30">
<rect x="2" y="3" width="24" height="24" rx="6" fill="#0067c0"/>
<path d="M8 15.5L12.5 20L20.5 10" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M33 8H47M40 8V23" fill="none" stroke="#1f2a37" stroke-width="3.2" stroke-linecap="round"/>
<circle cx="55" cy="17" r="5.6" fill="none" stroke="#1f2a37" stroke-width="3"/>
<path d="M66 6.5V23" fill="none" stroke="#1f2a37" stroke-width="3" stroke-linecap="round"/>
<path d="M72 11.5L77 23L82 11.5" fill="none" stroke="#1f2a37" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M88 12V23" fill="none" stroke="#1f2a37" stroke-width="3" stroke-linecap="round"/>
<circle cx="88" cy="7" r="1.8" fill="#0067c0"/>
<path d="M94.5 11.5L103.5 23M103.5 11.5L94.5 23" fill="none" stroke="#1f2a37" stroke-width="3" stroke-linecap="round"/>
</svg>
)svg"},
    {"skin/nosupport.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<circle cx="12" cy="12" r="10.25" fill="none" stroke="#e5332a" stroke-width="1.5"/>
<rect x="10.6" y="5.5" width="2.8" height="9" rx="1.4" fill="#e5332a"/>
<circle cx="12" cy="17.8" r="1.6" fill="#e5332a"/>
</svg>
)svg"},
    {"skin/support.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<circle cx="12" cy="12" r="10.25" fill="none" stroke="#39b54a" stroke-width="1.5"/>
<path d="M7 12.5L10.5 16L17 8.5" fill="none" stroke="#39b54a" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
)svg"},
// END EMBEDDED
};
// clang-format on

struct TResEntry {
    const char* Asset;
    Integer Cells; // cells across
    double CellW, CellH;
    bool WholeStrip; // the strip's width is rounded as one length, not per cell
};

const TResEntry ParamsList[] = {
    {"res/btnclose.svg", 4, 46, 30, true},    {"res/btnmin.svg", 4, 46, 30, true},
    {"res/btnmax.svg", 4, 46, 30, true},      {"res/btnrestore.svg", 4, 46, 30, true},
    {"res/btnmenu.svg", 4, 46, 30, true},     {"res/btnskin.svg", 4, 46, 30, true},
    {"res/checkbox.svg", 8, 12, 12, false},   {"res/radiobox.svg", 8, 12, 12, false},
    {"res/halfcheck.svg", 12, 12, 12, false}, {"res/check.svg", 1, 16, 16, false},
    {"res/radio.svg", 1, 16, 16, false},      {"res/arrowdown.svg", 4, 14, 14, false},
    {"res/arrowup.svg", 4, 14, 14, false},    {"res/arrowright.svg", 4, 14, 14, false},
    {"res/arrowleft.svg", 4, 14, 14, false},  {"res/arrowdown.svg", 4, 7, 7, false},
    {"res/arrowup.svg", 4, 7, 7, false},
};

std::unique_ptr<TVynSvgResManager> GResManager = std::make_unique<TVynSvgResManager>();

} // namespace

String VynBuiltinSvg(const String& AssetName) {
    for (const TBuiltin& b : Builtins)
        if (AssetName == b.Name) return b.Text;
    return {};
}

std::vector<String> VynBuiltinSvgNames() {
    std::vector<String> out;
    for (const TBuiltin& b : Builtins)
        out.emplace_back(b.Name);
    return out;
}

TVynSvgResManager* SvgResManager() {
    return GResManager.get();
}

TVynSvgResManager::TVynSvgResManager() {
    for (auto& b : FBmps) {
        b = std::make_unique<TBitmap32>();
        b->SetCombineMode(cmMerge);
        b->SetDrawMode(dmBlend);
    }
}

TVynSvgResManager::~TVynSvgResManager() = default;

void TVynSvgResManager::SetDfactor(double Value) {
    if (Value == FDfactor) return;
    FDfactor = Value;
    for (auto& b : FBmps)
        b->Delete();
}

TBitmap32* TVynSvgResManager::Get(TRes R) {
    TBitmap32* bmp = FBmps[R].get();
    if (!bmp->Empty()) return bmp;
    const TResEntry& s = ParamsList[R];
    const Integer h = DPIScale(s.CellH, FDfactor);
    const Integer w =
        s.WholeStrip ? DPIScale(s.CellW * s.Cells, FDfactor) : DPIScale(s.CellW, FDfactor) * s.Cells;
    if (w <= 0 || h <= 0) return bmp;
    TVynSVG svg(nullptr);
    svg.LoadFromXml(VynBuiltinSvg(s.Asset), true);
    bmp->SetSize(w, h);
    bmp->Clear(0);
    svg.DrawTo(bmp, bmp->BoundsRect());
    return bmp;
}
