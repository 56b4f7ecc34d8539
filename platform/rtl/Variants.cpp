#include "platform/rtl/Variants.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

Variant Variant::MakeNull() {
    Variant v;
    v.FValue = TNull{};
    return v;
}

TVarType Variant::VarType() const {
    switch (FValue.index()) {
    case 0:
        return varEmpty;
    case 1:
        return varNull;
    case 2:
        return varInteger;
    case 3:
        return varInt64;
    case 4:
        return varDouble;
    case 5:
        return varBoolean;
    default:
        return varString;
    }
}

String VarTypeAsText(TVarType T) {
    switch (T) {
    case varEmpty:
        return "Empty";
    case varNull:
        return "Null";
    case varInteger:
        return "Integer";
    case varInt64:
        return "Int64";
    case varDouble:
        return "Double";
    case varBoolean:
        return "Boolean";
    case varString:
        return "String";
    }
    return "Unknown";
}

String Variant::TypeName() const {
    return VarTypeAsText(VarType());
}

void Variant::CastError(const char* Target) const {
    throw EVariantError("Could not convert variant of type (" + TypeName() + ") into type (" + Target + ")");
}

void Variant::OverflowError(const char* Target) const {
    throw EVariantError("Overflow while converting variant of type (" + TypeName() + ") into type (" +
                        Target + ")");
}

namespace {

// Text to a number the way a variant reads it: an integer first, else a floating-point value in
// either the invariant or the user's notation.
bool TextToDouble(const String& s, double& v) {
    Int64 i;
    if (TryStrToInt64(Trim(s), i)) {
        v = static_cast<double>(i);
        return true;
    }
    return TryStrToFloat(s, v, TFormatSettings::Invariant()) || TryStrToFloat(s, v, FormatSettings());
}

} // namespace

Int64 Variant::AsInt64() const {
    switch (FValue.index()) {
    case 0:
        return 0;
    case 1:
        CastError("Int64");
    case 2:
        return std::get<Integer>(FValue);
    case 3:
        return std::get<Int64>(FValue);
    case 4: {
        double d = std::nearbyint(std::get<double>(FValue)); // half to even under the default mode
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            OverflowError("Int64");
        return static_cast<Int64>(d);
    }
    case 5:
        return std::get<bool>(FValue) ? -1 : 0;
    default: {
        const String& s = std::get<String>(FValue);
        Int64 i;
        if (TryStrToInt64(Trim(s), i)) return i;
        double d;
        if (!TextToDouble(s, d)) CastError("Int64");
        d = std::nearbyint(d);
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            OverflowError("Int64");
        return static_cast<Int64>(d);
    }
    }
}

Integer Variant::AsInteger() const {
    if (IsNull()) CastError("Integer");
    if (std::holds_alternative<String>(FValue)) {
        double d;
        if (!TextToDouble(std::get<String>(FValue), d)) CastError("Integer");
    }
    Int64 v = AsInt64();
    if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
        OverflowError("Integer");
    return static_cast<Integer>(v);
}

double Variant::AsDouble() const {
    switch (FValue.index()) {
    case 0:
        return 0;
    case 1:
        CastError("Double");
    case 2:
        return std::get<Integer>(FValue);
    case 3:
        return static_cast<double>(std::get<Int64>(FValue));
    case 4:
        return std::get<double>(FValue);
    case 5:
        return std::get<bool>(FValue) ? -1 : 0;
    default: {
        double d;
        if (!TextToDouble(std::get<String>(FValue), d)) CastError("Double");
        return d;
    }
    }
}

String Variant::AsString() const {
    switch (FValue.index()) {
    case 0:
        return String();
    case 1:
        CastError("String");
    case 2:
        return IntToStr(std::get<Integer>(FValue));
    case 3:
        return IntToStr(std::get<Int64>(FValue));
    case 4:
        return FloatToStr(std::get<double>(FValue), TFormatSettings::Invariant());
    case 5:
        return std::get<bool>(FValue) ? "True" : "False";
    default:
        return std::get<String>(FValue);
    }
}

bool Variant::AsBoolean() const {
    switch (FValue.index()) {
    case 0:
        return false;
    case 1:
        CastError("Boolean");
    case 2:
        return std::get<Integer>(FValue) != 0;
    case 3:
        return std::get<Int64>(FValue) != 0;
    case 4:
        return std::get<double>(FValue) != 0;
    case 5:
        return std::get<bool>(FValue);
    default: {
        const String& s = std::get<String>(FValue);
        if (SameText(Trim(s), "True")) return true;
        if (SameText(Trim(s), "False")) return false;
        double d;
        if (!TextToDouble(s, d)) CastError("Boolean");
        return d != 0;
    }
    }
}

Variant Null() {
    return Variant::MakeNull();
}
Variant Unassigned() {
    return Variant();
}
bool VarIsNull(const Variant& V) {
    return V.IsNull();
}
bool VarIsEmpty(const Variant& V) {
    return V.IsEmpty();
}
bool VarIsClear(const Variant& V) {
    return V.IsEmpty();
}
TVarType VarType(const Variant& V) {
    return V.VarType();
}

String VarToStr(const Variant& V) {
    return VarToStrDef(V, String());
}

String VarToStrDef(const Variant& V, const String& Default) {
    if (V.IsNull() || V.IsEmpty()) return Default;
    return V.AsString();
}
