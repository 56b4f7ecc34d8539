#include "update/UpdateResponse.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using nlohmann::json;

// The member as an Integer; false when it is not a number that fits (a fraction is cut off, as a
// server written in a loosely typed language may send 25.0).
bool AsInteger(const json& v, Integer& out) {
    constexpr auto lo = std::numeric_limits<Integer>::min();
    constexpr auto hi = std::numeric_limits<Integer>::max();
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        auto i = v.get<json::number_integer_t>();
        if (i < lo || i > hi) return false;
        out = Integer(i);
        return true;
    }
    if (v.is_number_unsigned()) {
        auto u = v.get<json::number_unsigned_t>();
        if (u > json::number_unsigned_t(hi)) return false;
        out = Integer(u);
        return true;
    }
    if (v.is_number_float()) {
        double d = std::trunc(v.get<double>());
        if (!std::isfinite(d) || d < double(lo) || d > double(hi)) return false;
        out = Integer(d);
        return true;
    }
    return false;
}

bool TakeString(const json& obj, const char* name, String& out) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return false;
    out = it->get<String>();
    return true;
}

} // namespace

bool ReadUpdateResponse(const String& Text, TUpdateResponse& R) {
    json doc = json::parse(Text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return false;

    auto stopped = doc.find("stopped");
    Integer stop = 0;
    if (stopped == doc.end() || !AsInteger(*stopped, stop)) return false;
    if (stop == 0) {
        auto build = doc.find("build");
        Integer b = 0;
        if (build == doc.end() || !AsInteger(*build, b)) return false;
        R.CurBuild = b;
    }
    auto force = doc.find("forceupdate");
    Integer f = 0;
    R.ForceUpdate = force != doc.end() && AsInteger(*force, f) && f == 1;

    if (!TakeString(doc, "blog_url", R.BlogUrl)) return false;
    if (!TakeString(doc, "url", R.DownLoadUrl)) return false;
    if (!TakeString(doc, "update_info", R.UpdateInfo)) return false;
    return true;
}
