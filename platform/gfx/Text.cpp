// Text through Pango and fontconfig: font resolution, measuring, drawing into the canvas (colour
// only, alpha kept), the DrawText flags, and text outlines.
#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/StateSavers.h"
#include "platform/gfx/TextPath.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Wine's Tahoma is metric-compatible with the Windows face; its folder joins the application's
// fonts so that nothing in the system configuration has to change.
const char* const kAppFontDirs[] = {"/usr/share/wine/fonts"};

// Pixels a FreeType face inks for a few letters at a pixel size, from its bitmap strike when it
// has one there and Bitmaps allows it, else from its outlines.
long FaceInk(FT_Face Face, int Pixels, bool Bitmaps, bool* FromBitmap = nullptr) {
    if (FT_Set_Pixel_Sizes(Face, 0, FT_UInt(Pixels)) != 0) return 0;
    long n = 0;
    bool bitmap = true;
    for (const char* c = "HOlTvx"; *c; ++c) {
        if (FT_Load_Char(Face, FT_ULong(*c), FT_LOAD_TARGET_MONO | (Bitmaps ? 0 : FT_LOAD_NO_BITMAP)) != 0)
            continue;
        bitmap &= Face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
        if (FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
        // Strikes keep their own depth: one bit, or eight where a face carries grey bitmaps.
        const FT_Bitmap& b = Face->glyph->bitmap;
        const bool mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
        if (!mono && b.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        for (unsigned y = 0; y < b.rows; ++y) {
            const unsigned char* row = b.buffer + long(y) * b.pitch;
            for (unsigned x = 0; x < b.width; ++x)
                n += mono ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] > 127;
        }
    }
    if (FromBitmap) *FromBitmap = bitmap;
    return n;
}

String XmlEscaped(const char* s) {
    String r;
    for (; *s; ++s) {
        switch (*s) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        default:
            r += *s;
        }
    }
    return r;
}

// Some bold faces are bold in name only: Wine's Tahoma Bold draws real bold glyphs from its
// bitmap strikes up to 12 px, while its outlines and larger strikes are the regular ones. Such a
// face is found by comparing its ink with the regular face of its family, and fontconfig is told
// to thicken it (and to leave its regular-looking strikes alone) except at the sizes of its real
// bold strikes. Only our own font folders are looked at; system faces are what they say.
void EmboldenHollowBoldFaces(FcConfig* Config) {
    FcFontSet* set = FcConfigGetFonts(Config, FcSetApplication);
    if (!set) return;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    struct TFace {
        FcChar8 *File = nullptr, *Family = nullptr;
        int Index = 0, Weight = 0, Slant = 0;
    };
    std::vector<TFace> faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcBool outline = FcFalse;
        TFace f;
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
        if (FcPatternGetString(p, FC_FILE, 0, &f.File) != FcResultMatch ||
            FcPatternGetString(p, FC_FAMILY, 0, &f.Family) != FcResultMatch ||
            FcPatternGetInteger(p, FC_WEIGHT, 0, &f.Weight) != FcResultMatch)
            continue;
        FcPatternGetInteger(p, FC_INDEX, 0, &f.Index);
        FcPatternGetInteger(p, FC_SLANT, 0, &f.Slant);
        faces.push_back(f);
    }
    auto open = [&](const TFace& f) {
        FT_Face face = nullptr;
        return FT_New_Face(lib, reinterpret_cast<const char*>(f.File), f.Index, &face) == 0 ? face : nullptr;
    };
    // Heavier means at least an eighth more ink; a real bold face has far more than that.
    auto heavier = [](long bold, long regular) { return bold * 8 > regular * 9; };
    String rules;
    for (const TFace& bold : faces) {
        if (bold.Weight < FC_WEIGHT_BOLD) continue;
        const auto regular = std::find_if(faces.begin(), faces.end(), [&](const TFace& f) {
            return f.Weight < FC_WEIGHT_DEMIBOLD && f.Slant == bold.Slant &&
                   FcStrCmpIgnoreCase(f.Family, bold.Family) == 0;
        });
        if (regular == faces.end()) continue;
        FT_Face b = open(bold), r = open(*regular);
        if (b && r && !heavier(FaceInk(b, 48, false), FaceInk(r, 48, false))) {
            const String file = XmlEscaped(reinterpret_cast<const char*>(bold.File));
            rules += "<match target=\"font\"><test name=\"file\"><string>" + file +
                     "</string></test><edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit>"
                     "<edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit></match>";
            // A strike is used for sizes that round to it. (Whole numbers: no locale's decimal sign.)
            for (int i = 0; i < b->num_fixed_sizes; ++i) {
                const int ppem = int((b->available_sizes[i].y_ppem + 32) >> 6);
                bool fromBitmap = false;
                if (!heavier(FaceInk(b, ppem, true, &fromBitmap), FaceInk(r, ppem, true)) || !fromBitmap)
                    continue;
                rules += "<match target=\"font\"><test name=\"file\"><string>" + file +
                         "</string></test><test name=\"pixelsize\" compare=\"more_eq\"><double>" +
                         std::to_string(ppem - 1) + ".5" +
                         "</double></test><test name=\"pixelsize\" compare=\"less\"><double>" +
                         std::to_string(ppem) + ".5" +
                         "</double></test><edit name=\"embolden\" mode=\"assign\"><bool>false</bool></edit>"
                         "<edit name=\"embeddedbitmap\" mode=\"assign\"><bool>true</bool></edit></match>";
            }
        }
        if (b) FT_Done_Face(b);
        if (r) FT_Done_Face(r);
    }
    FT_Done_FreeType(lib);
    if (rules.empty()) return;
    const String doc = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>" +
                       rules + "</fontconfig>";
    FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(doc.c_str()), FcFalse);
}

struct TTextEngine {
    PangoFontMap* FontMap = nullptr;
    PangoContext* Context = nullptr;
    std::map<String, double> CellRatio; // (ascent + descent) / em per family and style
};

// The set-up StartTextEngine runs ahead; the engine's users wait for it to end first. Settled: a
// user has passed that gate, after which no warm-up starts any more (it would run beside them).
struct TEngineWarmUp {
    std::mutex Lock;
    std::thread Thread;
    bool Started = false;
    std::atomic<bool> Settled{false};
    std::atomic<bool> Wanted{false}; // a user waits: the warm-up stops after the font it is at
    ~TEngineWarmUp() {
        if (Thread.joinable()) Thread.join();
    }
};

TEngineWarmUp& WarmUp() {
    static TEngineWarmUp w;
    return w;
}

thread_local bool InWarmUp = false;

void AwaitWarmUp() {
    if (InWarmUp) return;
    TEngineWarmUp& w = WarmUp();
    if (w.Settled.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> l(w.Lock);
    w.Wanted.store(true, std::memory_order_relaxed);
    if (w.Thread.joinable()) w.Thread.join();
    w.Settled.store(true, std::memory_order_release);
}

TTextEngine& EngineObject() {
    static TTextEngine e;
    return e;
}

TTextEngine& Engine() {
    AwaitWarmUp();
    TTextEngine& e = EngineObject();
    static std::once_flag once;
    std::call_once(once, [&e] {
        FcInit();
        FcConfig* cfg = FcConfigGetCurrent();
        for (const char* dir : kAppFontDirs) {
            struct stat st {};
            if (stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
                FcConfigAppFontAddDir(cfg, reinterpret_cast<const FcChar8*>(dir));
        }
        EmboldenHollowBoldFaces(cfg);
        e.FontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (!e.FontMap) e.FontMap = pango_cairo_font_map_new();
        if (PANGO_IS_FC_FONT_MAP(e.FontMap)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e.FontMap), cfg);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(e.FontMap), 96.0);
        e.Context = pango_font_map_create_context(e.FontMap);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(e.Context, fo);
        cairo_font_options_destroy(fo);
        // Hand everything back at exit, so leak checkers see only real leaks.
        std::atexit([] {
            TTextEngine& t = Engine();
            g_object_unref(t.Context);
            g_object_unref(t.FontMap);
            t.Context = nullptr;
            t.FontMap = nullptr;
        });
    });
    return e;
}

const char* CharsetLanguage(TFontCharset c) {
    switch (c) {
    case SHIFTJIS_CHARSET:
        return "ja";
    case HANGEUL_CHARSET:
    case JOHAB_CHARSET:
        return "ko";
    case GB2312_CHARSET:
        return "zh-cn";
    case CHINESEBIG5_CHARSET:
        return "zh-tw";
    case GREEK_CHARSET:
        return "el";
    case TURKISH_CHARSET:
        return "tr";
    case VIETNAMESE_CHARSET:
        return "vi";
    case HEBREW_CHARSET:
        return "he";
    case ARABIC_CHARSET:
        return "ar";
    case BALTIC_CHARSET:
        return "lt";
    case RUSSIAN_CHARSET:
        return "ru";
    case THAI_CHARSET:
        return "th";
    case EASTEUROPE_CHARSET:
        return "pl";
    default:
        return "en";
    }
}

using TDescPtr = std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;

TDescPtr BaseDescription(const TFont& F) {
    TDescPtr d(pango_font_description_new(), &pango_font_description_free);
    // A fixed pitch asks for a monospaced face when the named one is missing.
    const String family = F.Pitch() == fpFixed ? F.Name() + ",monospace" : F.Name();
    pango_font_description_set_family(d.get(), family.c_str());
    pango_font_description_set_weight(d.get(),
                                      F.Style().Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d.get(),
                                     F.Style().Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The em size in pixels: a negative height is the em itself, a positive one the cell height.
double EmPixels(const TFont& F) {
    const Integer h = F.Height();
    if (h < 0) return -h;
    if (h == 0) return 12;
    TTextEngine& e = Engine();
    const String key = F.Name() + "|" + std::to_string(F.Style().Bits());
    auto it = e.CellRatio.find(key);
    if (it == e.CellRatio.end()) {
        TDescPtr d = BaseDescription(F);
        pango_font_description_set_absolute_size(d.get(), 1000.0 * PANGO_SCALE);
        PangoFontMetrics* m = pango_context_get_metrics(e.Context, d.get(), nullptr);
        double ratio = 1.0;
        if (m) {
            const double cell =
                double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
            if (cell > 0) ratio = cell / 1000.0;
            pango_font_metrics_unref(m);
        }
        it = e.CellRatio.emplace(key, ratio).first;
    }
    return h / it->second;
}

struct TLayout {
    PangoLayout* L = nullptr;
    TLayout() = default;
    TLayout(const TLayout&) = delete;
    ~TLayout() {
        if (L) g_object_unref(L);
    }
};

// A layout of Text in F at Scale times its size; Underlines are byte offsets of single characters.
void MakeLayout(TLayout& Out, const TFont& F, const String& Text, float Scale,
                const std::vector<int>& Underlines = {}) {
    TTextEngine& e = Engine();
    pango_context_set_language(e.Context, pango_language_from_string(CharsetLanguage(F.Charset())));
    Out.L = pango_layout_new(e.Context);
    TDescPtr d = BaseDescription(F);
    pango_font_description_set_absolute_size(d.get(), EmPixels(F) * Scale * PANGO_SCALE);
    pango_layout_set_font_description(Out.L, d.get());
    pango_layout_set_text(Out.L, Text.c_str(), int(Text.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    if (F.Style().Contains(fsUnderline))
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (F.Style().Contains(fsStrikeOut)) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    for (int at : Underlines) {
        int len = 1;
        const unsigned char c = static_cast<unsigned char>(Text[size_t(at)]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = guint(at);
        a->end_index = guint(at + len);
        pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(Out.L, attrs);
    pango_attr_list_unref(attrs);
}

TSize LayoutSize(PangoLayout* L) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(L, &ink, &logical);
    return {logical.width, logical.height};
}

// Coverage of the text over Area (device pixels); Draw paints with a cairo context translated so
// that device coordinates apply.
template <class F> std::vector<Byte> TextCoverage(const TRect& Area, F Draw) {
    std::vector<Byte> out(size_t(Area.Width()) * size_t(Area.Height()), 0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, Area.Width(), Area.Height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return out;
    }
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, -Area.Left, -Area.Top);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const Byte* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (Integer y = 0; y < Area.Height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(Area.Width()), data + size_t(y) * size_t(stride),
                    size_t(Area.Width()));
    cairo_surface_destroy(s);
    return out;
}

} // namespace

void StartTextEngine(std::vector<TTextWarmUpFont> Fonts) {
    // The engine comes before the warm-up, so that it is torn down after the warm-up's end.
    (void)EngineObject();
    TEngineWarmUp& w = WarmUp();
    std::lock_guard<std::mutex> l(w.Lock);
    if (w.Started || w.Settled.load(std::memory_order_relaxed)) return;
    w.Started = true;
    w.Thread = std::thread([Fonts = std::move(Fonts)] {
        InWarmUp = true;
        try {
            Engine();
            // Loading a face at a size once fills the font map's caches for that face and size.
            TEngineWarmUp& w = WarmUp();
            for (const TTextWarmUpFont& f : Fonts) {
                if (w.Wanted.load(std::memory_order_relaxed)) break;
                TFont font;
                font.SetName(f.Name);
                font.SetStyle(f.Style);
                font.SetHeight(-std::max<Integer>(1, f.EmPixels));
                MeasureText(font, "Processor 0123456789");
            }
        } catch (...) {
            // A failed warm-up only costs its time: the first real text sets up what is missing.
        }
    });
}

void AwaitTextEngine() {
    AwaitWarmUp();
}

TResolvedFont ResolveFont(const String& Name, TFontStyles Style) {
    Engine();
    TResolvedFont r;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, Style.Contains(fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, Style.Contains(fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, p, &res);
    if (m) {
        FcChar8* s = nullptr;
        if (FcPatternGetString(m, FC_FAMILY, 0, &s) == FcResultMatch) r.Family = reinterpret_cast<char*>(s);
        if (FcPatternGetString(m, FC_STYLE, 0, &s) == FcResultMatch) r.Style = reinterpret_cast<char*>(s);
        if (FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch) r.FileName = reinterpret_cast<char*>(s);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return r;
}

TSize MeasureText(const TFont& Font, const String& Text, float Scale) {
    TLayout l;
    MakeLayout(l, Font, Text, Scale);
    pango_layout_set_single_paragraph_mode(l.L, TRUE);
    TSize s = LayoutSize(l.L);
    if (Text.empty()) s.cx = 0;
    return s;
}

std::vector<TPathVertex> TextToPath(const TFont& Font, const String& Text, float X, float Y, float Scale) {
    std::vector<TPathVertex> out;
    if (Text.empty()) return out;
    TLayout l;
    MakeLayout(l, Font, Text, Scale);
    pango_layout_set_single_paragraph_mode(l.L, TRUE);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_move_to(cr, X, Y);
    pango_cairo_layout_path(cr, l.L);
    cairo_path_t* path = cairo_copy_path(cr);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            out.push_back({{float(d[1].point.x), float(d[1].point.y)}, ptMoveTo});
            break;
        case CAIRO_PATH_LINE_TO:
            out.push_back({{float(d[1].point.x), float(d[1].point.y)}, ptLineTo});
            break;
        case CAIRO_PATH_CURVE_TO:
            for (int k = 1; k <= 3; ++k)
                out.push_back({{float(d[k].point.x), float(d[k].point.y)}, ptBezierTo});
            break;
        case CAIRO_PATH_CLOSE_PATH:
            if (!out.empty()) out.back().Type |= ptCloseFigure;
            break;
        }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // cairo starts a new figure after each close with a bare move; drop moves nothing follows.
    std::vector<TPathVertex> clean;
    for (size_t i = 0; i < out.size(); ++i) {
        if ((out[i].Type & ~ptCloseFigure) == ptMoveTo &&
            (i + 1 == out.size() || (out[i + 1].Type & ~ptCloseFigure) == ptMoveTo))
            continue;
        clean.push_back(out[i]);
    }
    return clean;
}

TArrayOfArrayOfFloatPoint TextToPolygons(const TFont& Font, const String& Text, float X, float Y,
                                         float Scale) {
    TArrayOfArrayOfFloatPoint polys;
    const std::vector<TPathVertex> path = TextToPath(Font, Text, X, Y, Scale);
    TFloatPoint last;
    for (size_t i = 0; i < path.size();) {
        const Byte t = path[i].Type & ~ptCloseFigure;
        if (t == ptMoveTo) {
            polys.emplace_back();
            polys.back().push_back(path[i].Point);
            last = path[i].Point;
            ++i;
        } else if (t == ptLineTo) {
            if (polys.empty()) polys.emplace_back();
            polys.back().push_back(path[i].Point);
            last = path[i].Point;
            ++i;
        } else if (t == ptBezierTo && i + 2 < path.size()) {
            if (polys.empty()) polys.emplace_back();
            const TArrayOfFloatPoint seg =
                BezierCurve(last, path[i].Point, path[i + 1].Point, path[i + 2].Point);
            polys.back().insert(polys.back().end(), seg.begin(), seg.end());
            last = path[i + 2].Point;
            i += 3;
        } else {
            ++i;
        }
    }
    return polys;
}

bool CanRenderText(const TFont& Font, const String& Text) {
    TLayout l;
    MakeLayout(l, Font, Text, 1.0f);
    return pango_layout_get_unknown_glyphs_count(l.L) == 0;
}

// ---------------------------------------------------------------------------------------------
// Canvas text

namespace {

// Paints coverage onto the canvas target in the font colour, through the clip.
void ApplyText(TBitmap32& Target, const TRect& Area, std::vector<Byte>& Cov, bool HasClip,
               const TRegion& Clip, TColor Color) {
    if (HasClip) {
        const std::vector<Byte> m = Clip.Rasterize(Area);
        for (size_t i = 0; i < Cov.size(); ++i)
            if (!m[i]) Cov[i] = 0;
    }
    const TColor32 c = Color32(Color);
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
        MixColorKeepAlpha(c, Cov.data() + size_t(y - Area.Top) * size_t(Area.Width()),
                          Target.ScanLine(y) + Area.Left, size_t(Area.Width()));
    Target.Changed();
}

// What DrawText's prefix handling makes of the text: '&' underlines the next character, "&&" is one '&'.
String StripPrefixes(const String& s, std::vector<int>& underlines) {
    String r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                r += '&';
                ++i;
                continue;
            }
            if (i + 1 < s.size()) underlines.push_back(int(r.size()));
            continue;
        }
        r += s[i];
    }
    return r;
}

} // namespace

Integer TCanvas::TextWidth(const String& Text) {
    return TextExtent(Text).cx;
}

Integer TCanvas::TextHeight(const String& Text) {
    return TextExtent(Text).cy;
}

TSize TCanvas::TextExtent(const String& Text) {
    return MeasureText(*FFont, Text);
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
    const TRect box = DeviceClipBox();
    if (Text.empty() || box.IsEmpty()) return;
    TLayout l;
    MakeLayout(l, *FFont, Text, 1.0f);
    pango_layout_set_single_paragraph_mode(l.L, TRUE);
    const double dx = X + FOrigin.X, dy = Y + FOrigin.Y;
    const double angle = FFont->Orientation() / 10.0 * M_PI / 180.0;
    TRect area = box;
    if (FFont->Orientation() == 0) {
        const TSize s = LayoutSize(l.L);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l.L, &ink, &logical);
        // Ink can stick out of the logical box (italics, accents); take both.
        const TRect r(Integer(dx) + std::min(0, ink.x) - 1, Integer(dy) + std::min(0, ink.y) - 1,
                      Integer(dx) + std::max(s.cx, ink.x + ink.width) + 2,
                      Integer(dy) + std::max(s.cy, ink.y + ink.height) + 2);
        if (!IntersectRect(area, r, box)) return;
    }
    std::vector<Byte> cov = TextCoverage(area, [&](cairo_t* cr) {
        cairo_translate(cr, dx, dy);
        if (angle != 0) cairo_rotate(cr, -angle);
        pango_cairo_update_layout(cr, l.L);
        pango_cairo_show_layout(cr, l.L);
    });
    ApplyText(FTarget, area, cov, FHasClip, FClip, FFont->Color());
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const String& Text) {
    TDCStateSaver saved(*this);
    IntersectClipRect(R);
    TextOut(X, Y, Text);
}

Integer TCanvas::DrawText(const TRect& Rect, Cardinal Flags, const String& Text) {
    TRect r = Rect;
    return DrawText(r, Flags, Text);
}

Integer TCanvas::DrawText(TRect& Rect, Cardinal Flags, const String& Text) {
    const bool single = Flags & DT_SINGLELINE;
    std::vector<int> underlines;
    String text = (Flags & DT_NOPREFIX) ? Text : StripPrefixes(Text, underlines);
    {
        // Line breaks and tabs as the flags want them; underline offsets follow the characters.
        String t;
        t.reserve(text.size());
        std::vector<int> moved(text.size() + 1, 0);
        for (size_t i = 0; i < text.size(); ++i) {
            moved[i] = int(t.size());
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                if (single) {
                    t += ' ';
                    continue;
                }
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') moved[++i] = int(t.size());
                t += '\n';
            } else if (c != '\t' || (Flags & DT_EXPANDTABS)) {
                t += c; // without DT_EXPANDTABS a tab has no width
            }
        }
        std::vector<int> kept;
        for (int u : underlines)
            if (u < int(text.size()) && text[size_t(u)] != '\t' && text[size_t(u)] != '\r' &&
                text[size_t(u)] != '\n')
                kept.push_back(moved[size_t(u)]);
        underlines = kept;
        text = t;
    }

    TLayout l;
    MakeLayout(l, *FFont, text, 1.0f, underlines);
    const Integer rw = Rect.Width();
    if (single) pango_layout_set_single_paragraph_mode(l.L, TRUE);
    if ((Flags & DT_WORDBREAK) && !single) {
        pango_layout_set_width(l.L, std::max(1, rw) * PANGO_SCALE);
        // An edit control breaks a word longer than the line where it stops fitting; plain word
        // breaking lets it run on past the right edge.
        pango_layout_set_wrap(l.L, (Flags & DT_EDITCONTROL) ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
    }
    if (Flags & DT_END_ELLIPSIS) {
        pango_layout_set_width(l.L, std::max(1, rw) * PANGO_SCALE);
        pango_layout_set_ellipsize(l.L, PANGO_ELLIPSIZE_END);
        if ((Flags & DT_WORDBREAK) && !single)
            pango_layout_set_height(l.L, std::max(1, Rect.Height()) * PANGO_SCALE);
    }

    // Lines, each aligned on its own like GDI does.
    struct TLine {
        PangoLayoutLine* Line;
        Integer X, Width, Baseline;
    };
    std::vector<TLine> lines;
    Integer textW = 0, textH = 0;
    PangoLayoutIter* it = pango_layout_get_iter(l.L);
    do {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(it, &ink, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle lineLogical;
        pango_layout_line_get_pixel_extents(line, nullptr, &lineLogical);
        const Integer baseline = PANGO_PIXELS(pango_layout_iter_get_baseline(it));
        lines.push_back({line, lineLogical.x, lineLogical.width, baseline});
        textW = std::max(textW, lineLogical.width);
        textH = std::max(textH, PANGO_PIXELS(logical.y + logical.height));
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (text.empty()) textW = 0;

    Integer top = Rect.Top;
    if (single && (Flags & DT_VCENTER))
        top = Rect.Top + (Rect.Height() - textH) / 2;
    else if (single && (Flags & DT_BOTTOM))
        top = Rect.Bottom - textH;

    if (Flags & DT_CALCRECT) {
        Rect.Right = Rect.Left + textW;
        Rect.Bottom = Rect.Top + textH;
        return textH;
    }
    if (text.empty()) return (top - Rect.Top) + textH;

    TRect area = DeviceClipBox();
    if (!(Flags & DT_NOCLIP)) {
        TRect dr = Rect;
        OffsetRect(dr, FOrigin.X, FOrigin.Y);
        if (!IntersectRect(area, area, dr)) return (top - Rect.Top) + textH;
    } else {
        // Without clipping the text still only touches the pixels near its lines.
        TRect near(Rect.Left - 4 - textW, top - 4, Rect.Right + textW + 4, top + textH + 4);
        OffsetRect(near, FOrigin.X, FOrigin.Y);
        if (!IntersectRect(area, area, near)) return (top - Rect.Top) + textH;
    }
    std::vector<Byte> cov = TextCoverage(area, [&](cairo_t* cr) {
        pango_cairo_update_layout(cr, l.L);
        for (const TLine& ln : lines) {
            Integer x = Rect.Left;
            if (Flags & DT_CENTER)
                x = Rect.Left + (rw - ln.Width) / 2;
            else if (Flags & DT_RIGHT)
                x = Rect.Right - ln.Width;
            cairo_move_to(cr, x - ln.X + FOrigin.X, top + ln.Baseline + FOrigin.Y);
            pango_cairo_show_layout_line(cr, ln.Line);
        }
    });
    ApplyText(FTarget, area, cov, FHasClip, FClip, FFont->Color());
    return (top - Rect.Top) + textH;
}

// fontconfig loses a few bytes while it parses the system's configuration files on first use; that
// is not ours to fix, so leak checking skips allocations made inside fontconfig. Every program
// that draws text links this file, so they all get the same rule.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
