#pragma once
// A small Variant: empty (Unassigned), Null, integers, double, string and Boolean, with the
// conversions the code reads through As*().

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <variant>

enum TVarType : Word {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varInteger = 0x0003,
    varDouble = 0x0005,
    varBoolean = 0x000B,
    varInt64 = 0x0014,
    varString = 0x0100,
};

// Conversions: Unassigned reads as 0, 0.0, "" and False; Null raises EVariantError "Could not
// convert variant of type (Null) into type (Integer)" (and likewise for the other targets).
// Strings convert to numbers by their text ("12" -> 12, invariant "1.5"), to Boolean from
// "True"/"False" (any case) or a number. A Boolean reads as -1 (True) or 0 as an integer, as the
// COM world does, and as "True"/"False" as text. Doubles round to integers half to even; values out
// of range raise EVariantError "Overflow while converting variant of type (Double) into type
// (Integer)".
class Variant {
public:
    Variant() = default;
    Variant(int V) : FValue(static_cast<Integer>(V)) {}
    Variant(long V) : FValue(static_cast<Int64>(V)) {}
    Variant(long long V) : FValue(static_cast<Int64>(V)) {}
    Variant(unsigned V) : FValue(static_cast<Int64>(V)) {}
    // Beyond the Int64 range only a double can hold the value.
    Variant(unsigned long V) : Variant(static_cast<unsigned long long>(V)) {}
    Variant(unsigned long long V) {
        if (V <= static_cast<unsigned long long>(INT64_MAX))
            FValue = static_cast<Int64>(V);
        else
            FValue = static_cast<double>(V);
    }
    Variant(float V) : FValue(static_cast<double>(V)) {}
    Variant(double V) : FValue(V) {}
    Variant(bool V) : FValue(V) {}
    Variant(const char* V) : FValue(String(V ? V : "")) {}
    Variant(const String& V) : FValue(V) {}
    Variant(String&& V) : FValue(std::move(V)) {}

    static Variant MakeNull();

    TVarType VarType() const;
    bool IsNull() const { return std::holds_alternative<TNull>(FValue); }
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(FValue); }

    Integer AsInteger() const;
    Int64 AsInt64() const;
    double AsDouble() const;
    String AsString() const;
    bool AsBoolean() const;

    // Same type and value; Null equals only Null, Unassigned only Unassigned.
    bool operator==(const Variant& Other) const { return FValue == Other.FValue; }

private:
    struct TNull {
        bool operator==(const TNull&) const = default;
    };
    String TypeName() const;
    [[noreturn]] void CastError(const char* Target) const;
    [[noreturn]] void OverflowError(const char* Target) const;

    std::variant<std::monostate, TNull, Integer, Int64, double, bool, String> FValue;
};

Variant Null();
Variant Unassigned();
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
bool VarIsClear(const Variant& V); // same as VarIsEmpty here
TVarType VarType(const Variant& V);
String VarTypeAsText(TVarType T);
// Null and Unassigned give "" here instead of raising.
String VarToStr(const Variant& V);
String VarToStrDef(const Variant& V, const String& Default);
