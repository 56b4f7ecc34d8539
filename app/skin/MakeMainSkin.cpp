// Build step: makes the main window's skin from its SVG pictures and saves it as a skin stream,
// which the build then compiles into the program. The window loads it as it would load the skin
// of a designed form.
//
//   make_main_skin <svg folder> <output file>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"

#include <cstdio>
#include <exception>

namespace {

struct TMainSkinItem {
    const char* Name;
    const char* Comment;
    Cardinal DefWidth, DefHeight;
    const char* File;
};

// In the order the window addresses them: the busy spinner, the three status icons, the logo.
// clang-format off
const TMainSkinItem MainSkinItems[] = {
    {"Ani", "svgAni", 30, 30, "ani.svg"},
    {"support", "ico", 24, 24, "support.svg"},
    {"nosupport", "ico", 24, 24, "nosupport.svg"},
    {"haveproblem", "ico", 24, 24, "haveproblem.svg"},
    {"logo", "ico", 140, 30, "logo.svg"},
};
// clang-format on

// The item keeps its text as lines joined by CR LF; a text already in that form loads back to the
// same bytes, so the embedded skin saves again unchanged.
String CrLfLines(const String& Text) {
    String t = StringReplace(Text, "\r\n", "\n", rfReplaceAll);
    t = StringReplace(t, "\r", "\n", rfReplaceAll);
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    return StringReplace(t, "\n", "\r\n", rfReplaceAll);
}

String ReadText(const String& FileName) {
    TMemoryStream ms;
    ms.LoadFromFile(FileName);
    return String(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
}

void AddItem(TVynSkinManager& Manager, const TMainSkinItem& Def, const String& SvgFolder) {
    const String file = IncludeTrailingPathDelimiter(SvgFolder) + Def.File;
    TVynSkinItem* item = Manager.AddSkinItem();
    item->SetName(Def.Name);
    item->SetComment(Def.Comment);
    item->SetDefWidth(Def.DefWidth);
    item->SetDefHeight(Def.DefHeight);
    // As the designer loads a picture: the text is parsed and drawn at the document's own size.
    item->LoadSvgTxt(CrLfLines(ReadText(file)));
    if (!item->IsSvg()) throw Exception(file + ": not an SVG document that can be drawn");
    const TBitmap32& pic = *item->Picture()->Bitmap();
    if (pic.Width() != Integer(Def.DefWidth) || pic.Height() != Integer(Def.DefHeight))
        throw Exception(
            Format("%s: drawn at %d x %d, but the item is %d x %d",
                   {file, pic.Width(), pic.Height(), Integer(Def.DefWidth), Integer(Def.DefHeight)}));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <svg folder> <output file>\n", argv[0]);
        return 2;
    }
    try {
        // Pulls the SVG control into the link: it registers the renderer the skin items draw with.
        TVynSVG keepRenderer(nullptr);

        TVynSkinManager manager(nullptr);
        TVynSkinHeader& info = *manager.SkinInfo();
        info.SetAuthor("Vyn");
        info.SetName("Vyn Skin");
        info.SetDesc("Default Skin");
        info.SetVer(100);
        manager.SetDPISet(TVynUIDPIs{Vd100});
        for (const TMainSkinItem& def : MainSkinItems)
            AddItem(manager, def, argv[1]);

        TMemoryStream out;
        manager.SaveToStream(&out, "");
        out.SaveToFile(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
