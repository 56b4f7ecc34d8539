#include "vynui/form/VynMenuItems.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "vynui/form/VynPopupMenu.h"

#include <algorithm>

namespace {

void PrepareBitmap(TBitmap32& B) {
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

std::unique_ptr<TBitmap32> NewBitmap() {
    auto b = std::make_unique<TBitmap32>();
    PrepareBitmap(*b);
    return b;
}

struct TKeyName {
    Word Key;
    const char* Name;
};
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

String KeyName(Word Key) {
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return String(1, char(Key));
    if (Key >= VK_F1 && Key <= VK_F1 + 11) return "F" + IntToStr(Key - VK_F1 + 1);
    for (const TKeyName& k : KeyNames)
        if (k.Key == Key) return k.Name;
    return String();
}

} // namespace

// ---- shortcuts ------------------------------------------------------------------------------------

TShortCut ShortCut(Word Key, TShiftState Shift) {
    if (Key & 0xFF00) return scNone;
    TShortCut s = Key;
    if (Shift & ssShift) s |= scShift;
    if (Shift & ssCtrl) s |= scCtrl;
    if (Shift & ssAlt) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut S, Word& Key, TShiftState& Shift) {
    Key = Word(S & 0xFF);
    Shift = 0;
    if (S & scShift) Shift |= ssShift;
    if (S & scCtrl) Shift |= ssCtrl;
    if (S & scAlt) Shift |= ssAlt;
}

String ShortCutToText(TShortCut S) {
    String name = KeyName(Word(S & 0xFF));
    if (name.empty()) return String();
    String prefix;
    if (S & scShift) prefix += "Shift+";
    if (S & scCtrl) prefix += "Ctrl+";
    if (S & scAlt) prefix += "Alt+";
    return prefix + name;
}

TShortCut TextToShortCut(const String& Text) {
    String t = Text;
    TShortCut mods = 0;
    for (bool found = true; found;) {
        found = false;
        for (auto [p, m] :
             {std::pair<const char*, TShortCut>{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}) {
            String ps = p;
            if (t.size() > ps.size() && SameText(t.substr(0, ps.size()), ps)) {
                mods |= m;
                t = t.substr(ps.size());
                found = true;
            }
        }
    }
    for (Integer k = 1; k < 256; ++k) {
        String n = KeyName(Word(k));
        if (!n.empty() && SameText(n, t)) return TShortCut(k | mods);
    }
    return scNone;
}

// ---- items ----------------------------------------------------------------------------------------

TVynMenuItem::TVynMenuItem(TVynMenuItems* AOwner) : FOwner(AOwner) {
    FPopupMenu = AOwner ? AOwner->PopupMenu() : nullptr;
    FChildList = std::make_unique<TVynMenuItems>(this);
}

TVynMenuItem::~TVynMenuItem() {
    FChildList->Clear();
    TVynPopupMenu::ItemGoneEverywhere(this);
}

Integer TVynMenuItem::Count() const {
    return FChildList->Count();
}

void TVynMenuItem::SetShortCut(TShortCut Value) {
    if (Value == FShortCut) return;
    FShortCut = Value;
    if (FPopupMenu) FPopupMenu->RebuildShortCutList();
}

TVynMenuItem* TVynMenuItem::AddItem() {
    return FChildList->Add();
}

TVynMenuItem* TVynMenuItem::InsertItem(Integer index) {
    return FChildList->Insert(index);
}

void TVynMenuItem::DeleteItem(TVynMenuItem* Aitem) {
    Integer i = FChildList->IndexOf(Aitem);
    if (i < 0) return;
    if (FPopupMenu) {
        if (FPopupMenu->OnMenuItemDataDelete) FPopupMenu->OnMenuItemDataDelete(FPopupMenu, Aitem);
        Aitem->FVisible = false;
        FPopupMenu->RefrushMenuItem(Aitem);
    }
    i = FChildList->IndexOf(Aitem); // the event may have changed the list
    if (i >= 0) FChildList->Delete(i);
}

void TVynMenuItem::ClearChildItem() {
    while (FChildList->Count() > 0) {
        TVynMenuItem* last = FChildList->Items(FChildList->Count() - 1);
        last->ClearChildItem();
        if (FPopupMenu && FPopupMenu->OnMenuItemDataDelete)
            FPopupMenu->OnMenuItemDataDelete(FPopupMenu, last);
        Integer i = FChildList->IndexOf(last);
        if (i >= 0) FChildList->Delete(i);
    }
}

void TVynMenuItem::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynMenuItem*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FName = s->FName;
    FCaption = s->FCaption;
    FHint = s->FHint;
    FShowHint = s->FShowHint;
    FGroupIndex = s->FGroupIndex;
    FEnabled = s->FEnabled;
    FVisible = s->FVisible;
    FAutoCheck = s->FAutoCheck;
    FChecked = s->FChecked;
    FRadioItem = s->FRadioItem;
    FImgIndex = s->FImgIndex;
    FTag = s->FTag;
    FAutoClose = s->FAutoClose;
    OnClick = s->OnClick;
    SetShortCut(s->FShortCut);
}

TVynMenuItems::TVynMenuItems(TPersistent* AOwner) : FOwner(AOwner) {}

TVynMenuItems::~TVynMenuItems() {
    Clear();
}

TVynPopupMenu* TVynMenuItems::PopupMenu() const {
    if (auto* m = dynamic_cast<TVynPopupMenu*>(FOwner)) return m;
    if (auto* i = dynamic_cast<TVynMenuItem*>(FOwner)) return i->FPopupMenu;
    return nullptr;
}

TVynMenuItem* TVynMenuItems::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[size_t(Index)].get();
}

TVynMenuItem* TVynMenuItems::Adopt(std::unique_ptr<TVynMenuItem> Item, Integer Index) {
    TVynMenuItem* it = Item.get();
    if (auto* parent = dynamic_cast<TVynMenuItem*>(FOwner)) {
        it->FParent = parent;
        it->FLevel = std::min(parent->FLevel + 1, 2);
    }
    FItems.insert(FItems.begin() + Index, std::move(Item));
    if (TVynPopupMenu* m = PopupMenu()) m->ItemChanged(it);
    return it;
}

TVynMenuItem* TVynMenuItems::Add() {
    return Adopt(std::make_unique<TVynMenuItem>(this), Count());
}

TVynMenuItem* TVynMenuItems::Insert(Integer Index) {
    if (Index == -1) Index = Count();
    if (Index < 0 || Index > Count()) return nullptr;
    return Adopt(std::make_unique<TVynMenuItem>(this), Index);
}

Integer TVynMenuItems::IndexOf(const TVynMenuItem* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item) return Integer(i);
    return -1;
}

void TVynMenuItems::Delete(Integer Index) {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    // Out of the list before it dies, so whoever hears of its end sees a consistent list.
    std::unique_ptr<TVynMenuItem> gone = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
}

void TVynMenuItems::Clear() {
    while (!FItems.empty()) {
        std::unique_ptr<TVynMenuItem> gone = std::move(FItems.back());
        FItems.pop_back();
    }
}

TVynMenuItem* TVynMenuItems::GetItemByName(const String& name) const {
    for (const auto& i : FItems)
        if (i->FName == name) return i.get();
    return nullptr;
}

// ---- settings -------------------------------------------------------------------------------------

TVynMenuSetting::TVynMenuSetting(TVynPopupMenu* AOwner)
    : FOwner(AOwner), FMenuFont(std::make_unique<TFont>()) {}
TVynMenuSetting::~TVynMenuSetting() = default;

Integer TVynMenuSetting::Scaled(Integer V) const {
    double f = FOwner ? FOwner->Dfactor() : 1.0;
    return f > 1.0 ? VynRound(V * f) : V;
}

double TVynMenuSetting::ScaledF(double V) const {
    double f = FOwner ? FOwner->Dfactor() : 1.0;
    return f > 1.0 ? V * f : V;
}

void TVynMenuSetting::Changed() {
    if (FOwner) FOwner->BackChanged();
}

void TVynMenuSetting::SetShadowWidth(Integer Value) {
    if (Value == FShadowWidth) return;
    FShadowWidth = Value;
    Changed();
}
void TVynMenuSetting::SetShadowColor(TColor Value) {
    if (Value == FShadowColor) return;
    FShadowColor = Value;
    Changed();
}
void TVynMenuSetting::SetFormRound(double Value) {
    if (Value == FFormRound) return;
    FFormRound = Value;
    Changed();
}

TRect TVynMenuSetting::GetRect() const {
    Integer s = ShadowWidth();
    return {s, s, s, s};
}

void TVynMenuSetting::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynMenuSetting*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FAlpha = s->FAlpha;
    FAlignment = s->FAlignment;
    FItemHeight = s->FItemHeight;
    FMenuMinWidth = s->FMenuMinWidth;
    FBarWidth = s->FBarWidth;
    FMarginItem = s->FMarginItem;
    FSpace = s->FSpace;
    FMarginCheck = s->FMarginCheck;
    FMarginImgList = s->FMarginImgList;
    FMarginTxt = s->FMarginTxt;
    FMarginBtn = s->FMarginBtn;
    FShadowWidth = s->FShadowWidth;
    FShadowColor = s->FShadowColor;
    FRoundValue = s->FRoundValue;
    FFormRound = s->FFormRound;
    FMenuFont->Assign(*s->FMenuFont);
    Changed();
}

TVynMenuBarSetting::TVynMenuBarSetting(TVynPopupMenu* AOwner)
    : FOwner(AOwner), FBack(NewBitmap()), FLogo(NewBitmap()), FSplit(std::make_unique<TVynVerSplit>()) {}
TVynMenuBarSetting::~TVynMenuBarSetting() = default;

void TVynMenuBarSetting::Changed() {
    if (FOwner) FOwner->BackChanged();
}

void TVynMenuBarSetting::SetBack(const TBitmap32* Value) {
    if (Value)
        FBack->Assign(*Value);
    else
        FBack->Delete();
    PrepareBitmap(*FBack);
    Changed();
}
void TVynMenuBarSetting::SetLogo(const TBitmap32* Value) {
    if (Value)
        FLogo->Assign(*Value);
    else
        FLogo->Delete();
    PrepareBitmap(*FLogo);
    Changed();
}
void TVynMenuBarSetting::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}
void TVynMenuBarSetting::SetCaption(const String& Value) {
    FCaption = Value;
    Changed();
}
void TVynMenuBarSetting::SetShowBar(bool Value) {
    FShowBar = Value;
    Changed();
}
void TVynMenuBarSetting::SetSplit(TMarginInteger Y1, TMarginInteger Y2) {
    FSplit->SetY1(Y1);
    FSplit->SetY2(Y2);
    Changed();
}

void TVynMenuBarSetting::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynMenuBarSetting*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FBack->Assign(*s->FBack);
    FLogo->Assign(*s->FLogo);
    FColor = s->FColor;
    FCaption = s->FCaption;
    FShowBar = s->FShowBar;
    FSplit->SetY1(s->FSplit->Y1());
    FSplit->SetY2(s->FSplit->Y2());
    Changed();
}

void TVynMenuSkinSet::SetForm(TVynSkinOrder Value) {
    if (Value == FForm) return;
    FForm = Value;
    if (auto* m = dynamic_cast<TVynPopupMenu*>(FOwner)) m->BackChanged();
}

void TVynMenuSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynMenuSkinSet*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FItem = s->FItem;
    FLine = s->FLine;
    FArrowSub = s->FArrowSub;
    FBtnUPDown = s->FBtnUPDown;
    FCheckRadio = s->FCheckRadio;
    SetForm(s->FForm);
}
