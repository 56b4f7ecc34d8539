#include "vynui/skin/VynSvgAnimator.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// SVG's attribute names: ASCII letters, digits and . - _ : not starting with a digit, . or -.
bool IsXmlName(std::string_view s) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
    if (s.empty() || !letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
    return true;
}

std::string_view LocalName(const char* QName) {
    std::string_view n(QName);
    size_t c = n.find(':');
    return c == std::string_view::npos ? n : n.substr(c + 1);
}

bool ParseNumber(std::string_view s, double& V) {
    s = TrimView(s);
    if (s.empty()) return false;
    String t(s);
    char* end = nullptr;
    V = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

// SMIL clock values: "2s", "500ms", "1.5min", "0.1h", "00:01.5", or a bare number of seconds.
// NaN when the text is not one (event or sync-base timing, which we never fire).
double ParseClock(std::string_view s) {
    s = TrimView(s);
    double v;
    auto suffixed = [&](std::string_view suf, double scale) -> bool {
        if (s.size() <= suf.size() || s.substr(s.size() - suf.size()) != suf) return false;
        if (!ParseNumber(s.substr(0, s.size() - suf.size()), v)) return false;
        v *= scale;
        return true;
    };
    if (suffixed("ms", 1) || suffixed("min", 60000) || suffixed("s", 1000) || suffixed("h", 3600000))
        return v;
    if (s.find(':') != std::string_view::npos) {
        double total = 0;
        size_t start = 0;
        while (true) {
            size_t c = s.find(':', start);
            double part;
            if (!ParseNumber(s.substr(start, c == std::string_view::npos ? c : c - start), part))
                return std::nan("");
            total = total * 60 + part;
            if (c == std::string_view::npos) break;
            start = c + 1;
        }
        return total * 1000;
    }
    if (ParseNumber(s, v)) return v * 1000;
    return std::nan("");
}

std::vector<String> SplitList(std::string_view s, char Sep) {
    std::vector<String> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t c = s.find(Sep, start);
        std::string_view part = TrimView(s.substr(start, c == std::string_view::npos ? c : c - start));
        if (!part.empty() || c != std::string_view::npos) out.emplace_back(part);
        if (c == std::string_view::npos) break;
        start = c + 1;
    }
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

// ---- values --------------------------------------------------------------------------------------

struct TRgb {
    double R, G, B;
};

bool ParseColor(std::string_view s, TRgb& C) {
    s = TrimView(s);
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        return -1;
    };
    if (!s.empty() && s[0] == '#') {
        std::vector<int> d;
        for (char ch : s.substr(1)) {
            int h = hex(ch);
            if (h < 0) return false;
            d.push_back(h);
        }
        if (d.size() == 3) {
            C = {double(d[0] * 17), double(d[1] * 17), double(d[2] * 17)};
            return true;
        }
        if (d.size() == 6) {
            C = {double(d[0] * 16 + d[1]), double(d[2] * 16 + d[3]), double(d[4] * 16 + d[5])};
            return true;
        }
        return false;
    }
    if (s.size() > 5 && s.substr(0, 4) == "rgb(" && s.back() == ')') {
        std::vector<String> p = SplitList(s.substr(4, s.size() - 5), ',');
        if (p.size() != 3) return false;
        double v[3];
        for (int i = 0; i < 3; ++i)
            if (!ParseNumber(p[size_t(i)], v[i])) return false;
        C = {v[0], v[1], v[2]};
        return true;
    }
    return false;
}

String FormatNumber(double v) {
    if (std::fabs(v) < 1e-9) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A value cut into its numbers and the text between them, so that "rotate(0 15 15)" and
// "M0,0 L10,5" interpolate number by number.
struct TNumbers {
    std::vector<String> Gaps; // Gaps.size() == Nums.size() + 1
    std::vector<double> Nums;
};

TNumbers SplitNumbers(const String& s) {
    TNumbers r;
    String gap;
    const char* p = s.c_str();
    while (*p) {
        const bool startsNumber = std::isdigit(static_cast<unsigned char>(*p)) ||
                                  ((*p == '-' || *p == '+' || *p == '.') &&
                                   (std::isdigit(static_cast<unsigned char>(p[1])) ||
                                    (p[1] == '.' && std::isdigit(static_cast<unsigned char>(p[2])))));
        // A letter right before a digit (as in "x1") is part of a name, not a number.
        const bool inName =
            !gap.empty() && (std::isalpha(static_cast<unsigned char>(gap.back())) || gap.back() == '#');
        if (startsNumber && !inName) {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            if (end != p) {
                r.Gaps.push_back(gap);
                gap.clear();
                r.Nums.push_back(v);
                p = end;
                continue;
            }
        }
        gap += *p++;
    }
    r.Gaps.push_back(gap);
    return r;
}

String Interpolate(const String& A, const String& B, double F) {
    if (F <= 0) return A;
    if (F >= 1) return B;
    TRgb ca, cb;
    if (ParseColor(A, ca) && ParseColor(B, cb)) {
        auto ch = [&](double a, double b) { return std::clamp(int(std::lround(a + (b - a) * F)), 0, 255); };
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(ca.R, cb.R), ch(ca.G, cb.G), ch(ca.B, cb.B));
        return buf;
    }
    TNumbers na = SplitNumbers(A), nb = SplitNumbers(B);
    if (!na.Nums.empty() && na.Nums.size() == nb.Nums.size()) {
        String out;
        for (size_t i = 0; i < na.Nums.size(); ++i) {
            out += na.Gaps[i];
            out += FormatNumber(na.Nums[i] + (nb.Nums[i] - na.Nums[i]) * F);
        }
        out += na.Gaps.back();
        return out;
    }
    return F < 0.5 ? A : B;
}

// "from" + "by", number by number; "by" alone when "from" is not numeric.
String AddValues(const String& A, const String& B) {
    TNumbers na = SplitNumbers(A), nb = SplitNumbers(B);
    if (na.Nums.size() != nb.Nums.size()) return B;
    String out;
    for (size_t i = 0; i < nb.Nums.size(); ++i) {
        out += nb.Gaps[i];
        out += FormatNumber(na.Nums[i] + nb.Nums[i]);
    }
    out += nb.Gaps.back();
    return out;
}

// ---- the animation model -------------------------------------------------------------------------

enum TAnimKind { akAnimate, akSet, akTransform, akCss };

struct TAnimation {
    TAnimKind Kind = akAnimate;
    pugi::xml_node Target;
    String Attr;
    String TransformType = "translate";
    std::vector<String> Values; // empty entries stand for the base value
    std::vector<double> KeyTimes;
    bool Discrete = false;
    bool ToOnly = false; // the first value is the base value at the time of use
    double Begin = 0;    // ms; NaN = never begins by itself
    double Dur = Infinite;
    double RepeatCount = 1;
    double RepeatDur = Infinite;
    bool Freeze = false;
    bool Additive = false;

    double ActiveDuration() const {
        if (std::isinf(Dur)) return std::isinf(RepeatDur) ? Infinite : RepeatDur;
        return std::min(Dur * RepeatCount, RepeatDur);
    }

    // The progress 0..1 through one simple duration at document time T; false when not in effect.
    bool Progress(double T, double& P) const {
        if (std::isnan(Begin) || T < Begin) return false;
        const double active = ActiveDuration();
        double local = T - Begin;
        if (local >= active) {
            if (!Freeze) return false;
            local = active;
            if (std::isinf(Dur)) {
                P = 0;
                return true;
            }
            double rem = std::fmod(local, Dur);
            P = (rem == 0 && local > 0) ? 1.0 : rem / Dur;
            return true;
        }
        if (std::isinf(Dur)) {
            P = 0;
            return true;
        }
        P = std::fmod(local, Dur) / Dur;
        return true;
    }

    String ValueAt(double P, const String& Base) const {
        std::vector<String> vals = Values;
        if (ToOnly && !vals.empty()) vals[0] = Base;
        const size_t n = vals.size();
        if (n == 0) return Base;
        if (n == 1 || Kind == akSet) return vals.back();
        if (Discrete) {
            size_t i = std::min(n - 1, size_t(P * double(n)));
            if (KeyTimes.size() == n) {
                i = 0;
                while (i + 1 < n && P >= KeyTimes[i + 1])
                    ++i;
            }
            return vals[i];
        }
        if (P >= 1) return vals.back();
        size_t i;
        double f;
        if (KeyTimes.size() == n) {
            i = 0;
            while (i + 2 < n && P >= KeyTimes[i + 1])
                ++i;
            double span = KeyTimes[i + 1] - KeyTimes[i];
            f = span > 0 ? (P - KeyTimes[i]) / span : 1.0;
        } else {
            double seg = P * double(n - 1);
            i = std::min(n - 2, size_t(seg));
            f = seg - double(i);
        }
        return Interpolate(vals[i], vals[i + 1], std::clamp(f, 0.0, 1.0));
    }
};

// An attribute the animations write to, with what the document said before any of them.
struct TBaseValue {
    pugi::xml_node Node;
    String Attr;
    bool Had = false;
    String Value;
};

// Replaces (or adds) one declaration of an inline style.
String SetStyleProperty(const String& Style, const String& Name, const String& Value) {
    String out;
    bool done = false;
    for (const String& decl : SplitList(Style, ';')) {
        if (decl.empty()) continue;
        size_t c = decl.find(':');
        String key = c == String::npos ? decl : String(TrimView(std::string_view(decl).substr(0, c)));
        if (!out.empty()) out += ';';
        if (key == Name) {
            out += Name + ":" + Value;
            done = true;
        } else {
            out += decl;
        }
    }
    if (!done) {
        if (!out.empty()) out += ';';
        out += Name + ":" + Value;
    }
    return out;
}

bool StyleHasProperty(const char* Style, const String& Name) {
    for (const String& decl : SplitList(Style, ';')) {
        size_t c = decl.find(':');
        if (c != String::npos && String(TrimView(std::string_view(decl).substr(0, c))) == Name) return true;
    }
    return false;
}

struct TStringWriter : pugi::xml_writer {
    String Text;
    void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

} // namespace

struct TVynSvgAnimator::TImpl {
    pugi::xml_document Doc;
    std::vector<TAnimation> Anims;
    std::vector<TBaseValue> Bases;
    bool Css = false;

    // Indexed, so that a document with very many animations still loads in reasonable time.
    std::map<std::pair<const void*, String>, size_t> BaseIndex;

    TBaseValue& BaseOf(pugi::xml_node N, const String& Attr) {
        auto key = std::make_pair(static_cast<const void*>(N.internal_object()), Attr);
        if (auto it = BaseIndex.find(key); it != BaseIndex.end()) return Bases[it->second];
        BaseIndex.emplace(key, Bases.size());
        TBaseValue b;
        b.Node = N;
        b.Attr = Attr;
        pugi::xml_attribute a = N.attribute(Attr.c_str());
        b.Had = bool(a);
        b.Value = a ? a.value() : "";
        Bases.push_back(b);
        return Bases.back();
    }

    void Collect() {
        Anims.clear();
        Bases.clear();
        BaseIndex.clear();
        Keyframes.clear();
        AnimatedRules.clear();
        InlineAnimations.clear();
        Css = false;
        std::vector<pugi::xml_node> stack{Doc.document_element()};
        while (!stack.empty()) {
            pugi::xml_node n = stack.back();
            stack.pop_back();
            for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element) stack.push_back(c);
            std::string_view name = LocalName(n.name());
            if (name == "style" && std::strstr(n.child_value(), "@keyframes")) {
                Css = true;
                ReadStyleSheet(n.child_value());
            }
            if (const char* st = n.attribute("style").value(); std::strstr(st, "animation")) {
                Css = true;
                InlineAnimations.emplace_back(n, st);
            }
            if (name == "animate" || name == "animateColor" || name == "set" || name == "animateTransform")
                Add(n, name);
            else if (name == "animateMotion")
                Motion = true;
        }
        CollectCss();
    }

    bool Motion = false;

    // ---- CSS animations: keyframes of plain property values, on elements picked by simple
    // selectors (#id, .class, tag, tag.class, *), played linearly. Anything fancier is reported
    // by HasAnimations and left still.

    struct TKeyframes {
        std::vector<std::pair<double, std::vector<std::pair<String, String>>>> Stops; // by offset
    };
    struct TCssRule {
        std::vector<String> Selectors;
        String Declarations;
    };
    std::map<String, TKeyframes> Keyframes;
    std::vector<TCssRule> AnimatedRules;
    std::vector<std::pair<pugi::xml_node, String>> InlineAnimations;

    static std::vector<std::pair<String, String>> Declarations(std::string_view Block) {
        std::vector<std::pair<String, String>> out;
        for (const String& d : SplitList(Block, ';')) {
            size_t c = d.find(':');
            if (c == String::npos) continue;
            String k(TrimView(std::string_view(d).substr(0, c)));
            String v(TrimView(std::string_view(d).substr(c + 1)));
            if (!k.empty()) out.emplace_back(k, v);
        }
        return out;
    }

    // The text of the block opening at Open ('{'), and where it ends; npos when unbalanced.
    static size_t BlockEnd(std::string_view S, size_t Open) {
        int depth = 0;
        for (size_t i = Open; i < S.size(); ++i) {
            if (S[i] == '{') ++depth;
            if (S[i] == '}' && --depth == 0) return i;
        }
        return std::string_view::npos;
    }

    void ReadStyleSheet(const char* Text) {
        String css;
        // Comments out.
        for (const char* p = Text; *p;) {
            if (p[0] == '/' && p[1] == '*') {
                const char* e = std::strstr(p + 2, "*/");
                if (!e) break;
                p = e + 2;
            } else {
                css += *p++;
            }
        }
        std::string_view s(css);
        size_t pos = 0;
        while (pos < s.size()) {
            size_t open = s.find('{', pos);
            if (open == std::string_view::npos) break;
            size_t close = BlockEnd(s, open);
            if (close == std::string_view::npos) break;
            std::string_view head = TrimView(s.substr(pos, open - pos));
            std::string_view body = s.substr(open + 1, close - open - 1);
            if (head.substr(0, 10) == "@keyframes" || head.substr(0, 18) == "@-webkit-keyframes") {
                String name(TrimView(head.substr(head.find("keyframes") + 9)));
                TKeyframes& k = Keyframes[name];
                size_t bp = 0;
                while (bp < body.size()) {
                    size_t bo = body.find('{', bp);
                    if (bo == std::string_view::npos) break;
                    size_t bc = body.find('}', bo);
                    if (bc == std::string_view::npos) break;
                    auto decls = Declarations(body.substr(bo + 1, bc - bo - 1));
                    for (const String& sel : SplitList(body.substr(bp, bo - bp), ',')) {
                        double off;
                        if (sel == "from")
                            off = 0;
                        else if (sel == "to")
                            off = 1;
                        else if (!sel.empty() && sel.back() == '%' &&
                                 ParseNumber(sel.substr(0, sel.size() - 1), off))
                            off /= 100;
                        else
                            continue;
                        k.Stops.emplace_back(std::clamp(off, 0.0, 1.0), decls);
                    }
                    bp = bc + 1;
                }
                std::stable_sort(k.Stops.begin(), k.Stops.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
            } else if (body.find("animation") != std::string_view::npos && head[0] != '@') {
                AnimatedRules.push_back({SplitList(head, ','), String(body)});
            }
            pos = close + 1;
        }
    }

    static bool Matches(pugi::xml_node N, const String& Sel) {
        if (Sel.empty() || Sel.find_first_of(" >+~[:") != String::npos) return false;
        if (Sel == "*") return true;
        size_t i = 0;
        String tag;
        while (i < Sel.size() && Sel[i] != '#' && Sel[i] != '.')
            tag += Sel[i++];
        if (!tag.empty() && LocalName(N.name()) != tag) return false;
        while (i < Sel.size()) {
            const char kind = Sel[i++];
            String part;
            while (i < Sel.size() && Sel[i] != '#' && Sel[i] != '.')
                part += Sel[i++];
            if (kind == '#' && part != N.attribute("id").value()) return false;
            if (kind == '.') {
                bool found = false;
                for (const String& c : SplitList(N.attribute("class").value(), ' '))
                    if (c == part) found = true;
                if (!found) return false;
            }
        }
        return true;
    }

    // One element's animation declarations: the shorthand and the longhands we play.
    void AddCss(pugi::xml_node N, std::string_view Block) {
        String name;
        double dur = std::nan(""), delay = 0, count = 1;
        bool freeze = false;
        for (const auto& [k, v] : Declarations(Block)) {
            if (k == "animation") {
                // Only the first of several comma-separated animations is played.
                const std::vector<String> first = SplitList(v, ',');
                bool haveDur = false;
                for (const String& t : SplitList(first.empty() ? String() : first[0], ' ')) {
                    if (t.empty()) continue;
                    double n;
                    if ((t.back() == 's') && !std::isnan(ParseClock(t))) {
                        (haveDur ? delay : dur) = ParseClock(t);
                        haveDur = true;
                    } else if (t == "infinite") {
                        count = Infinite;
                    } else if (ParseNumber(t, n)) {
                        count = n;
                    } else if (t == "forwards" || t == "both") {
                        freeze = true;
                    } else if (Keyframes.count(t)) {
                        name = t;
                    }
                }
            } else if (k == "animation-name") {
                name = v;
            } else if (k == "animation-duration") {
                dur = ParseClock(v);
            } else if (k == "animation-delay") {
                delay = ParseClock(v);
            } else if (k == "animation-iteration-count") {
                double n;
                count = v == "infinite" ? Infinite : ParseNumber(v, n) ? n : 1;
            } else if (k == "animation-fill-mode") {
                freeze = v == "forwards" || v == "both";
            }
        }
        auto kf = Keyframes.find(name);
        if (kf == Keyframes.end() || std::isnan(dur) || dur <= 0 || std::isnan(delay) || !(count > 0)) return;
        std::vector<String> props;
        for (const auto& stop : kf->second.Stops)
            for (const auto& [p, v] : stop.second)
                if (std::find(props.begin(), props.end(), p) == props.end()) props.push_back(p);
        for (const String& prop : props) {
            TAnimation a;
            a.Kind = akCss;
            a.Target = N;
            a.Attr = prop;
            for (const auto& stop : kf->second.Stops)
                for (const auto& [p, v] : stop.second)
                    if (p == prop) {
                        a.Values.push_back(v);
                        a.KeyTimes.push_back(stop.first);
                    }
            if (a.Values.empty()) continue;
            // A missing first or last stop holds the nearest one.
            if (a.KeyTimes.front() > 0) {
                a.Values.insert(a.Values.begin(), a.Values.front());
                a.KeyTimes.insert(a.KeyTimes.begin(), 0.0);
            }
            if (a.KeyTimes.back() < 1) {
                a.Values.push_back(a.Values.back());
                a.KeyTimes.push_back(1.0);
            }
            a.Begin = delay;
            a.Dur = dur;
            a.RepeatCount = count;
            a.Freeze = freeze;
            BaseOf(N, "style");
            Anims.push_back(std::move(a));
        }
    }

    void CollectCss() {
        if (!AnimatedRules.empty()) {
            for (pugi::xpath_node x : Doc.select_nodes("//*")) {
                pugi::xml_node n = x.node();
                for (const TCssRule& r : AnimatedRules)
                    for (const String& sel : r.Selectors)
                        if (Matches(n, sel)) {
                            AddCss(n, r.Declarations);
                            break;
                        }
            }
        }
        for (const auto& [n, style] : InlineAnimations)
            AddCss(n, style);
    }

    std::map<String, pugi::xml_node> Ids;
    bool IdsBuilt = false;

    // The first element with that id, from an index made on first need.
    pugi::xml_node FindById(const char* Id) {
        if (!IdsBuilt) {
            IdsBuilt = true;
            for (pugi::xpath_node x : Doc.select_nodes("//*[@id]"))
                Ids.emplace(x.node().attribute("id").value(), x.node());
        }
        auto it = Ids.find(Id);
        return it == Ids.end() ? pugi::xml_node() : it->second;
    }

    void Add(pugi::xml_node N, std::string_view Name) {
        TAnimation a;
        a.Kind = Name == "set" ? akSet : Name == "animateTransform" ? akTransform : akAnimate;
        const char* href = N.attribute("href").value();
        if (!*href) href = N.attribute("xlink:href").value();
        a.Target = *href == '#' ? FindById(href + 1) : N.parent();
        a.Attr = N.attribute("attributeName").value();
        // The name is written back into the frame's text: one that is no XML name would make the
        // whole frame unreadable, so such an animation is left still.
        if (!a.Target || !IsXmlName(a.Attr)) return;
        if (a.Kind == akTransform) {
            if (const char* t = N.attribute("type").value(); *t) a.TransformType = t;
        }
        const char* values = N.attribute("values").value();
        const char* from = N.attribute("from").value();
        const char* to = N.attribute("to").value();
        const char* by = N.attribute("by").value();
        if (a.Kind == akSet) {
            if (!*to) return;
            a.Values = {to};
        } else if (*values) {
            a.Values = SplitList(values, ';');
        } else if (*from && *to) {
            a.Values = {from, to};
        } else if (*from && *by) {
            a.Values = {from, AddValues(from, by)};
        } else if (*by) {
            // "by" alone animates from zero and adds to the base value.
            TNumbers nb = SplitNumbers(by);
            String zero;
            for (size_t i = 0; i < nb.Nums.size(); ++i)
                zero += nb.Gaps[i] + "0";
            zero += nb.Gaps.back();
            a.Values = {zero, by};
            a.Additive = true;
        } else if (*to) {
            a.Values = {String(), to};
            a.ToOnly = true;
        } else {
            return;
        }
        if (a.Values.empty()) return;
        if (const char* kt = N.attribute("keyTimes").value(); *kt) {
            for (const String& k : SplitList(kt, ';')) {
                double v;
                if (ParseNumber(k, v)) a.KeyTimes.push_back(v);
            }
            if (a.KeyTimes.size() != a.Values.size()) a.KeyTimes.clear();
        }
        a.Discrete = String(N.attribute("calcMode").value()) == "discrete";
        // Of a list of begin times the first one counts; event and sync-base times never come.
        const std::vector<String> begins = SplitList(N.attribute("begin").value(), ';');
        a.Begin = begins.empty() ? 0 : ParseClock(begins[0]);
        String dur = N.attribute("dur").value();
        if (a.Kind == akSet) {
            a.Dur = dur.empty() || dur == "indefinite" ? Infinite : ParseClock(dur);
        } else {
            a.Dur = ParseClock(dur);
            // An animation without a usable simple duration holds no motion; SMIL ignores it.
            if (std::isnan(a.Dur) || a.Dur <= 0) return;
        }
        if (std::isnan(a.Dur) || a.Dur <= 0) a.Dur = Infinite;
        String rc = N.attribute("repeatCount").value();
        if (rc == "indefinite")
            a.RepeatCount = Infinite;
        else if (double v; ParseNumber(rc, v) && v > 0)
            a.RepeatCount = v;
        String rd = N.attribute("repeatDur").value();
        if (rd == "indefinite")
            a.RepeatDur = Infinite, a.RepeatCount = rc.empty() ? Infinite : a.RepeatCount;
        else if (double v = ParseClock(rd); !std::isnan(v) && v > 0)
            a.RepeatDur = v, a.RepeatCount = rc.empty() ? Infinite : a.RepeatCount;
        a.Freeze = String(N.attribute("fill").value()) == "freeze";
        if (String(N.attribute("additive").value()) == "sum") a.Additive = true;
        // The base value is taken before any animation writes the attribute.
        BaseOf(a.Target, a.Attr);
        if (StyleHasProperty(a.Target.attribute("style").value(), a.Attr)) BaseOf(a.Target, "style");
        Anims.push_back(std::move(a));
    }

    // The document's text with every animation applied at time T.
    String TextAt(double T) {
        for (TBaseValue& b : Bases) {
            if (b.Had)
                (b.Node.attribute(b.Attr.c_str()) ? b.Node.attribute(b.Attr.c_str())
                                                  : b.Node.append_attribute(b.Attr.c_str()))
                    .set_value(b.Value.c_str());
            else
                b.Node.remove_attribute(b.Attr.c_str());
        }
        for (TAnimation& a : Anims) {
            double p;
            if (!a.Progress(T, p)) continue;
            if (a.Kind == akCss) {
                pugi::xml_attribute st = a.Target.attribute("style");
                if (!st) st = a.Target.append_attribute("style");
                st.set_value(SetStyleProperty(st.value(), a.Attr, a.ValueAt(p, "")).c_str());
                continue;
            }
            pugi::xml_attribute attr = a.Target.attribute(a.Attr.c_str());
            const String current = attr ? attr.value() : "";
            String v = a.ValueAt(p, current);
            if (a.Kind == akTransform) {
                v = a.TransformType + "(" + v + ")";
                if (a.Additive && !current.empty()) v = current + " " + v;
            } else if (a.Additive && !current.empty()) {
                v = AddValues(current, v);
            }
            if (!attr) attr = a.Target.append_attribute(a.Attr.c_str());
            attr.set_value(v.c_str());
            // An inline style would win over the attribute.
            if (pugi::xml_attribute st = a.Target.attribute("style");
                st && StyleHasProperty(st.value(), a.Attr))
                st.set_value(SetStyleProperty(st.value(), a.Attr, v).c_str());
        }
        TStringWriter w;
        Doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
        return w.Text;
    }
};

TVynSvgAnimator::TVynSvgAnimator() = default;
TVynSvgAnimator::~TVynSvgAnimator() = default;

bool TVynSvgAnimator::Load(const String& Xml) {
    FImpl.reset();
    auto impl = std::make_unique<TImpl>();
    pugi::xml_parse_result r =
        impl->Doc.load_buffer(Xml.data(), Xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r || LocalName(impl->Doc.document_element().name()) != "svg") return false;
    impl->Collect();
    FImpl = std::move(impl);
    return true;
}

bool TVynSvgAnimator::HasAnimations() const {
    return FImpl && (!FImpl->Anims.empty() || FImpl->Css || FImpl->Motion);
}

bool TVynSvgAnimator::Animates() const {
    return FImpl && !FImpl->Anims.empty();
}

String TVynSvgAnimator::TextAt(double T) {
    return FImpl ? FImpl->TextAt(T) : String();
}
