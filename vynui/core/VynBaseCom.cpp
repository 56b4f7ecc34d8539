#include "vynui/core/VynBaseCom.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>

double DPIFactorOf(Integer Ordinal) {
    static constexpr double Factors[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0};
    if (Ordinal < 0 || Ordinal >= Integer(std::size(Factors))) return 0.0;
    return Factors[Ordinal];
}

Word DPISetToBits(TVynUIDPIs S) {
    return Word(S.Bits() & 0xFFFFu);
}

TVynUIDPIs DPISetFromBits(Word Bits) {
    return TVynUIDPIs::FromBits(Bits);
}

Integer VynRound(double v) {
    double f = std::floor(v);
    double d = v - f;
    if (d > 0.5) return Integer(f + 1.0);
    if (d < 0.5) return Integer(f);
    // Exactly half way: the even one of f and f + 1.
    return std::fmod(f, 2.0) == 0.0 ? Integer(f) : Integer(f + 1.0);
}

Integer DPIScaleFont(Integer Value, double Factor, Integer PixelsPerInch) {
    if (Factor == 0.0 || PixelsPerInch == 0) return Value;
    return VynRound(Value / ((PixelsPerInch / 96.0) / Factor));
}

TRect DPIScaleRect(const TRect& R, double Factor) {
    if (Factor == 1.0) return R;
    return {DPIScale(R.Left, Factor), DPIScale(R.Top, Factor), DPIScale(R.Right, Factor),
            DPIScale(R.Bottom, Factor)};
}

Integer DPIScaleSetting(Integer Value, double Factor) {
    if (Factor <= 1.0) return Value;
    return DPIScale(Value, Factor);
}

// ---- TVynUIRect ---------------------------------------------------------------------------------

TVynUIRect::TVynUIRect(Integer vleft, Integer vtop, Integer vright, Integer vbottom)
    : FLeft(vleft), FTop(vtop), FRight(vright), FBottom(vbottom) {}

String TVynUIRect::GetStrRect() const {
    return IntToStr(FLeft) + "," + IntToStr(FTop) + "," + IntToStr(FRight) + "," + IntToStr(FBottom);
}

void TVynUIRect::GetRectByStr(const String& rs) {
    if (rs.empty()) return;
    TStringList Parts;
    Parts.SetDelimiter(',');
    Parts.SetDelimitedText(rs);
    if (Parts.Count() != 4) return;
    // Convert all four before storing any, so a bad part leaves the rectangle as it was.
    Integer l = StrToInt(Parts[0]);
    Integer t = StrToInt(Parts[1]);
    Integer r = StrToInt(Parts[2]);
    Integer b = StrToInt(Parts[3]);
    SetRect(l, t, r, b);
}

void TVynUIRect::SetRect(Integer aleft, Integer atop, Integer aright, Integer abottom) {
    FLeft = aleft;
    FTop = atop;
    FRight = aright;
    FBottom = abottom;
}

void TVynUIRect::SetRect(const TRect& Arect) {
    SetRect(Arect.Left, Arect.Top, Arect.Right, Arect.Bottom);
}

void TVynUIRect::Assign(TPersistent* Source) {
    if (auto* S = dynamic_cast<TVynUIRect*>(Source)) {
        SetRect(S->FLeft, S->FTop, S->FRight, S->FBottom);
        return;
    }
    TPersistent::Assign(Source);
}

void TVynUIRect::AssignTo(TPersistent* Dest) {
    if (auto* D = dynamic_cast<TVynUIRect*>(Dest)) {
        D->SetRect(FLeft, FTop, FRight, FBottom);
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ---- TVynVerSplit -------------------------------------------------------------------------------

void TVynVerSplit::AssignTo(TPersistent* Dest) {
    if (auto* D = dynamic_cast<TVynVerSplit*>(Dest)) {
        D->FY1 = FY1;
        D->FY2 = FY2;
        return;
    }
    TPersistent::AssignTo(Dest);
}
