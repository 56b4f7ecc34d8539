#include "platform/wm/AtkPeers.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Windows.h"

#include <atk/atk.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---- peers --------------------------------------------------------------------------------------

// What a peer knows besides its object. The "announced" facts are what the desktop was last told
// (or saw when it first asked): events are the differences from them. The others only keep the
// strings handed out alive.
struct TPeerState {
    TAccessible* Object = nullptr; // nullptr: defunct
    AtkRole Role = ATK_ROLE_UNKNOWN;
    std::string NameOut, DescriptionOut;
    std::vector<std::string> ActionNamesOut, ActionDescriptionsOut;
    bool NameKnown = false, DescriptionKnown = false;
    std::string Name, Description;
    bool StatesKnown = false;
    TAccStates States;
    bool ChildrenKnown = false;
    std::vector<AtkObject*> Children; // referenced
    bool TextKnown = false;
    std::u32string Text;
    Integer Caret = -1, SelStart = 0, SelEnd = 0;
};

struct TPeer {
    AtkObject Parent;
    TPeerState* S;
};
struct TPeerClass {
    AtkObjectClass Parent;
};

TPeerState* StateOf(gpointer Obj) {
    return reinterpret_cast<TPeer*>(Obj)->S;
}
TAccessible* ObjectOf(gpointer Obj) {
    return StateOf(Obj)->Object;
}

struct TPending {
    TAccEvent Event;
    TAccessible* Object; // nullptr once it went
    // An announcement's (aeNotification).
    String Text;
    TAccPoliteness Politeness = apPolite;
};

// Everything the platform keeps. Never destroyed: accessible objects may go after static
// destruction began, and still tell the platform.
struct TAtkGlobals {
    std::unordered_map<const TAccessible*, AtkObject*> Peers; // one reference each
    AtkObject* Focused = nullptr;                             // not referenced; cleared when forgotten
    bool Installed = false;
    std::vector<TPending> Pending;
    guint FlushSource = 0;
    guint RetellSource = 0; // the active window and the focus told again to new listeners
    bool Flushing = false;
    // Changes the desktop asked for, run from the message loop (see AtkPeers.h).
    HWND DeferWnd = nullptr;
    std::deque<std::function<void()>> Deferred;
    // The bridge's listeners: signal emission hooks, and key snoopers.
    struct TListener {
        guint Signal;
        gulong Hook;
    };
    std::map<guint, TListener> Listeners;
    std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> KeyListeners;
    guint NextListener = 1;
};
TAtkGlobals& G() {
    static TAtkGlobals* Globals = new TAtkGlobals;
    return *Globals;
}
constexpr UINT WM_ATK_DEFERRED = WM_APP + 0x41;

// ---- the model's words in ATK's -----------------------------------------------------------------

constexpr AtkRole Roles[] = {
    ATK_ROLE_UNKNOWN,    ATK_ROLE_APPLICATION,  ATK_ROLE_FRAME,         ATK_ROLE_DIALOG,
    ATK_ROLE_ALERT,      ATK_ROLE_WINDOW,       ATK_ROLE_PANEL,         ATK_ROLE_GROUPING,
    ATK_ROLE_LABEL,      ATK_ROLE_TEXT,         ATK_ROLE_PASSWORD_TEXT, ATK_ROLE_PUSH_BUTTON,
    ATK_ROLE_CHECK_BOX,  ATK_ROLE_RADIO_BUTTON, ATK_ROLE_COMBO_BOX,     ATK_ROLE_LIST,
    ATK_ROLE_LIST_ITEM,  ATK_ROLE_LINK,         ATK_ROLE_IMAGE,         ATK_ROLE_PROGRESS_BAR,
    ATK_ROLE_SCROLL_BAR, ATK_ROLE_SLIDER,       ATK_ROLE_MENU,          ATK_ROLE_MENU_ITEM,
    ATK_ROLE_TOOL_TIP,   ATK_ROLE_SEPARATOR,    ATK_ROLE_STATUSBAR,     ATK_ROLE_PAGE_TAB_LIST,
    ATK_ROLE_PAGE_TAB,   ATK_ROLE_TOOL_BAR,
};
static_assert(std::size(Roles) == arToolBar + 1);

constexpr AtkStateType States[] = {
    ATK_STATE_ACTIVE,        ATK_STATE_BUSY,      ATK_STATE_CHECKED,    ATK_STATE_COLLAPSED,
    ATK_STATE_DEFAULT,       ATK_STATE_EDITABLE,  ATK_STATE_ENABLED,    ATK_STATE_EXPANDABLE,
    ATK_STATE_EXPANDED,      ATK_STATE_FOCUSABLE, ATK_STATE_FOCUSED,    ATK_STATE_HAS_POPUP,
    ATK_STATE_INDETERMINATE, ATK_STATE_MODAL,     ATK_STATE_MULTI_LINE, ATK_STATE_MULTISELECTABLE,
    ATK_STATE_PRESSED,       ATK_STATE_READ_ONLY, ATK_STATE_SELECTABLE, ATK_STATE_SELECTED,
    ATK_STATE_SHOWING,       ATK_STATE_RESIZABLE, ATK_STATE_VISIBLE,    ATK_STATE_VISITED,
};
static_assert(std::size(States) == asVisited + 1);

constexpr AtkRelationType Relations[] = {
    ATK_RELATION_LABEL_FOR,    ATK_RELATION_LABELLED_BY,    ATK_RELATION_DESCRIPTION_FOR,
    ATK_RELATION_DESCRIBED_BY, ATK_RELATION_CONTROLLER_FOR, ATK_RELATION_CONTROLLED_BY,
    ATK_RELATION_MEMBER_OF,    ATK_RELATION_FLOWS_TO,       ATK_RELATION_FLOWS_FROM,
    ATK_RELATION_POPUP_FOR,
};
static_assert(std::size(Relations) == rkPopupFor + 1);

bool IsWindowRole(TAccRole R) {
    return R == arFrame || R == arDialog || R == arAlert || R == arWindow;
}

AtkRole RoleOf(const TAccessible* O) {
    const TAccRole R = O->Role();
    // Text one can type a line into is an entry to the desktop.
    if (R == arText) {
        const TAccStates S = O->States();
        if (S.Contains(asEditable) && !S.Contains(asMultiLine)) return ATK_ROLE_ENTRY;
    }
    return R >= arUnknown && R <= arToolBar ? Roles[R] : ATK_ROLE_UNKNOWN;
}

// ---- peer types: one per set of interfaces ------------------------------------------------------

constexpr unsigned HasAction = 1, HasText = 2, HasSelection = 4, HasWindow = 8;

AtkObject* PeerOf(TAccessible* O);
void ForgetPeer(TAccessible* O);

const char* Keep(std::string& Slot, String V) {
    Slot = std::move(V);
    return Slot.c_str();
}

// The children's peers as the object has them now.
std::vector<AtkObject*> ChildPeers(TAccessible* O) {
    std::vector<AtkObject*> Out;
    for (Integer i = 0, n = O->ChildCount(); i < n; ++i)
        if (TAccessible* C = O->Child(i)) Out.push_back(PeerOf(C));
    return Out;
}

void KnowChildren(TPeerState* S) {
    if (S->ChildrenKnown || !S->Object) return;
    S->ChildrenKnown = true;
    S->Children = ChildPeers(S->Object);
    for (AtkObject* C : S->Children)
        g_object_ref(C);
}

void KnowStates(TPeerState* S) {
    if (S->StatesKnown || !S->Object) return;
    S->StatesKnown = true;
    S->States = S->Object->States();
}

void KnowText(TPeerState* S) {
    if (S->TextKnown || !S->Object) return;
    S->TextKnown = true;
    S->Text = Utf8ToUtf32(S->Object->Text());
    S->Caret = S->Object->CaretOffset();
    if (!S->Object->TextSelection(S->SelStart, S->SelEnd)) S->SelStart = S->SelEnd = 0;
}

const gchar* PeerGetName(AtkObject* A) {
    TPeerState* S = StateOf(A);
    if (!S->Object) return S->NameOut.c_str();
    const char* N = Keep(S->NameOut, S->Object->Name());
    if (!S->NameKnown) {
        S->NameKnown = true;
        S->Name = S->NameOut;
    }
    return N;
}

const gchar* PeerGetDescription(AtkObject* A) {
    TPeerState* S = StateOf(A);
    if (!S->Object) return S->DescriptionOut.c_str();
    const char* D = Keep(S->DescriptionOut, S->Object->Description());
    if (!S->DescriptionKnown) {
        S->DescriptionKnown = true;
        S->Description = S->DescriptionOut;
    }
    return D;
}

AtkObject* PeerGetParent(AtkObject* A) {
    TAccessible* O = ObjectOf(A);
    TAccessible* P = O ? O->Parent() : nullptr;
    return P ? PeerOf(P) : nullptr;
}

gint PeerGetNChildren(AtkObject* A) {
    TPeerState* S = StateOf(A);
    if (!S->Object) return 0;
    KnowChildren(S);
    return S->Object->ChildCount();
}

AtkObject* PeerRefChild(AtkObject* A, gint I) {
    TPeerState* S = StateOf(A);
    if (!S->Object || I < 0 || I >= S->Object->ChildCount()) return nullptr;
    KnowChildren(S);
    TAccessible* C = S->Object->Child(I);
    return C ? ATK_OBJECT(g_object_ref(PeerOf(C))) : nullptr;
}

gint PeerGetIndexInParent(AtkObject* A) {
    TAccessible* O = ObjectOf(A);
    return O ? O->IndexInParent() : -1;
}

AtkRole PeerGetRole(AtkObject* A) {
    TPeerState* S = StateOf(A);
    if (S->Object) S->Role = RoleOf(S->Object);
    return S->Role;
}

AtkStateSet* PeerRefStateSet(AtkObject* A) {
    TPeerState* S = StateOf(A);
    AtkStateSet* Set = atk_state_set_new();
    if (!S->Object) {
        atk_state_set_add_state(Set, ATK_STATE_DEFUNCT);
        return Set;
    }
    KnowStates(S);
    const TAccStates St = S->Object->States();
    for (int s = asActive; s <= asVisited; ++s)
        if (St.Contains(TAccStateFlag(s))) atk_state_set_add_state(Set, States[s]);
    if (St.Contains(asEnabled)) atk_state_set_add_state(Set, ATK_STATE_SENSITIVE);
    if ((S->Object->Interfaces().Contains(aiText)) && !St.Contains(asMultiLine))
        atk_state_set_add_state(Set, ATK_STATE_SINGLE_LINE);
    return Set;
}

AtkRelationSet* PeerRefRelationSet(AtkObject* A) {
    AtkRelationSet* Set = atk_relation_set_new();
    TAccessible* O = ObjectOf(A);
    if (!O) return Set;
    for (const TAccRelation& R : O->Relations()) {
        std::vector<AtkObject*> Targets;
        for (TAccessible* T : R.Targets)
            if (T) Targets.push_back(PeerOf(T));
        if (Targets.empty() || R.Kind < rkLabelFor || R.Kind > rkPopupFor) continue;
        AtkRelation* Rel = atk_relation_new(Targets.data(), gint(Targets.size()), Relations[R.Kind]);
        atk_relation_set_add(Set, Rel);
        g_object_unref(Rel);
    }
    return Set;
}

GObjectClass* GPeerParentClass = nullptr;

void PeerInit(GTypeInstance* Instance, gpointer) {
    reinterpret_cast<TPeer*>(Instance)->S = new TPeerState;
}

void PeerFinalize(GObject* Obj) {
    TPeerState* S = StateOf(Obj);
    for (AtkObject* C : S->Children)
        g_object_unref(C);
    delete S;
    GPeerParentClass->finalize(Obj);
}

void PeerClassInit(gpointer Klass, gpointer) {
    GPeerParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(Klass));
    G_OBJECT_CLASS(Klass)->finalize = PeerFinalize;
    AtkObjectClass* A = ATK_OBJECT_CLASS(Klass);
    A->get_name = PeerGetName;
    A->get_description = PeerGetDescription;
    A->get_parent = PeerGetParent;
    A->get_n_children = PeerGetNChildren;
    A->ref_child = PeerRefChild;
    A->get_index_in_parent = PeerGetIndexInParent;
    A->get_role = PeerGetRole;
    A->ref_state_set = PeerRefStateSet;
    A->ref_relation_set = PeerRefRelationSet;
}

// ---- deferred changes ---------------------------------------------------------------------------

// A reference to a peer for as long as a call waits.
class TPeerRef {
public:
    explicit TPeerRef(AtkObject* P) : FPeer(ATK_OBJECT(g_object_ref(P))) {}
    ~TPeerRef() { g_object_unref(FPeer); }
    TPeerRef(const TPeerRef&) = delete;
    TPeerRef& operator=(const TPeerRef&) = delete;
    AtkObject* Peer() const { return FPeer; }

private:
    AtkObject* FPeer;
};

// Runs Change on Peer's object from the message loop, if the object is still there then.
void Defer(AtkObject* Peer, std::function<void(TAccessible*)> Change) {
    if (!G().DeferWnd) return;
    G().Deferred.push_back([Ref = std::make_shared<TPeerRef>(Peer), Change = std::move(Change)] {
        if (TAccessible* O = ObjectOf(Ref->Peer())) {
            try {
                Change(O);
            } catch (...) {
                // The object refused (a control that cannot take the focus now): the desktop
                // was answered already.
            }
        }
    });
    PostMessage(G().DeferWnd, WM_ATK_DEFERRED);
}

void DeferredWndProc(TMessage& M) {
    if (M.Msg != WM_ATK_DEFERRED || G().Deferred.empty()) return;
    std::function<void()> Call = std::move(G().Deferred.front());
    G().Deferred.pop_front();
    Call();
}

// ---- AtkComponent -------------------------------------------------------------------------------

// The window an object lies on: its ancestor just below the application.
TAccessible* WindowOf(TAccessible* O) {
    while (O->Parent() && O->Parent()->Role() != arApplication)
        O = O->Parent();
    return O;
}

// Screen coordinates to coords relative to what Coords names, and back.
TPoint Origin(TAccessible* O, AtkCoordType Coords) {
    if (Coords == ATK_XY_WINDOW) return WindowOf(O)->ScreenBounds().TopLeft();
    if (Coords == ATK_XY_PARENT && O->Parent()) return O->Parent()->ScreenBounds().TopLeft();
    return {0, 0};
}

void PutRect(const TRect& R, TPoint Origin, gint* X, gint* Y, gint* W, gint* H) {
    if (X) *X = R.Left - Origin.X;
    if (Y) *Y = R.Top - Origin.Y;
    if (W) *W = R.Width();
    if (H) *H = R.Height();
}

void ComponentGetExtents(AtkComponent* C, gint* X, gint* Y, gint* W, gint* H, AtkCoordType Coords) {
    TAccessible* O = ObjectOf(C);
    if (!O) return PutRect({}, {0, 0}, X, Y, W, H);
    PutRect(O->ScreenBounds(), Origin(O, Coords), X, Y, W, H);
}

AtkObject* ComponentRefAccessibleAtPoint(AtkComponent* C, gint X, gint Y, AtkCoordType Coords) {
    TAccessible* O = ObjectOf(C);
    if (!O) return nullptr;
    const TPoint P = Origin(O, Coords);
    TAccessible* Hit = O->HitTest({X + P.X, Y + P.Y});
    // The child of this object the point lies in.
    while (Hit && Hit != O && Hit->Parent() != O)
        Hit = Hit->Parent();
    return Hit && Hit != O ? ATK_OBJECT(g_object_ref(PeerOf(Hit))) : nullptr;
}

gboolean ComponentGrabFocus(AtkComponent* C) {
    TAccessible* O = ObjectOf(C);
    if (!O || !O->States().Contains(asFocusable)) return FALSE;
    Defer(ATK_OBJECT(C), [](TAccessible* O) { O->SetFocus(); });
    return TRUE;
}

AtkLayer ComponentGetLayer(AtkComponent* C) {
    TAccessible* O = ObjectOf(C);
    return O && IsWindowRole(O->Role()) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer Iface, gpointer) {
    auto* I = static_cast<AtkComponentIface*>(Iface);
    I->get_extents = ComponentGetExtents;
    I->ref_accessible_at_point = ComponentRefAccessibleAtPoint;
    I->grab_focus = ComponentGrabFocus;
    I->get_layer = ComponentGetLayer;
}

// ---- AtkAction ----------------------------------------------------------------------------------

bool ValidAction(TAccessible* O, gint I) {
    return O && I >= 0 && I < O->ActionCount();
}

gboolean ActionDoAction(AtkAction* A, gint I) {
    if (!ValidAction(ObjectOf(A), I)) return FALSE;
    Defer(ATK_OBJECT(A), [I](TAccessible* O) {
        if (I < O->ActionCount()) O->DoAction(I);
    });
    return TRUE;
}

gint ActionGetNActions(AtkAction* A) {
    TAccessible* O = ObjectOf(A);
    return O ? O->ActionCount() : 0;
}

const gchar* ActionText(AtkAction* A, gint I, bool Description) {
    TPeerState* S = StateOf(A);
    if (!ValidAction(S->Object, I)) return nullptr;
    auto& Slots = Description ? S->ActionDescriptionsOut : S->ActionNamesOut;
    if (Slots.size() <= size_t(I)) Slots.resize(size_t(I) + 1);
    return Keep(Slots[size_t(I)], Description ? S->Object->ActionDescription(I) : S->Object->ActionName(I));
}

const gchar* ActionGetName(AtkAction* A, gint I) {
    return ActionText(A, I, false);
}
const gchar* ActionGetDescription(AtkAction* A, gint I) {
    return ActionText(A, I, true);
}

void ActionInit(gpointer Iface, gpointer) {
    auto* I = static_cast<AtkActionIface*>(Iface);
    I->do_action = ActionDoAction;
    I->get_n_actions = ActionGetNActions;
    I->get_name = ActionGetName;
    I->get_localized_name = ActionGetName;
    I->get_description = ActionGetDescription;
}

// ---- AtkText ------------------------------------------------------------------------------------

std::u32string TextOf(AtkText* T) {
    TAccessible* O = ObjectOf(T);
    if (!O) return {};
    KnowText(StateOf(T));
    return Utf8ToUtf32(O->Text());
}

gchar* Dup(const std::u32string& S, gint Start, gint End) {
    const gint N = gint(S.size());
    if (End < 0 || End > N) End = N;
    Start = std::clamp(Start, 0, End);
    return g_strdup(Utf32ToUtf8(S.substr(size_t(Start), size_t(End - Start))).c_str());
}

gchar* TextGetText(AtkText* T, gint Start, gint End) {
    return Dup(TextOf(T), Start, End);
}

gunichar TextGetCharacterAtOffset(AtkText* T, gint Offset) {
    const std::u32string S = TextOf(T);
    return Offset >= 0 && size_t(Offset) < S.size() ? gunichar(S[size_t(Offset)]) : 0;
}

gint TextGetCharacterCount(AtkText* T) {
    return gint(TextOf(T).size());
}

gint TextGetCaretOffset(AtkText* T) {
    TAccessible* O = ObjectOf(T);
    return O ? O->CaretOffset() : -1;
}

gboolean TextSetCaretOffset(AtkText* T, gint Offset) {
    if (!ObjectOf(T)) return FALSE;
    Defer(ATK_OBJECT(T), [Offset](TAccessible* O) { O->SetCaretOffset(Offset); });
    return TRUE;
}

gint TextGetNSelections(AtkText* T) {
    TAccessible* O = ObjectOf(T);
    Integer S = 0, E = 0;
    return O && O->TextSelection(S, E) && S != E ? 1 : 0;
}

gchar* TextGetSelection(AtkText* T, gint Index, gint* Start, gint* End) {
    TAccessible* O = ObjectOf(T);
    Integer S = 0, E = 0;
    if (!O || Index != 0 || !O->TextSelection(S, E) || S == E) {
        *Start = *End = 0;
        return nullptr;
    }
    *Start = S, *End = E;
    return Dup(TextOf(T), S, E);
}

gboolean TextSetSelection(AtkText* T, gint Index, gint Start, gint End) {
    if (!ObjectOf(T) || Index != 0) return FALSE;
    Defer(ATK_OBJECT(T), [Start, End](TAccessible* O) { O->SetTextSelection(Start, End); });
    return TRUE;
}

gboolean TextAddSelection(AtkText* T, gint Start, gint End) {
    return TextSetSelection(T, 0, Start, End);
}

gboolean TextRemoveSelection(AtkText* T, gint Index) {
    TAccessible* O = ObjectOf(T);
    if (!O || Index != 0) return FALSE;
    const Integer Caret = std::max(0, O->CaretOffset());
    return TextSetSelection(T, 0, Caret, Caret);
}

bool IsSpace(char32_t C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == 0x00A0 || C == 0x3000;
}

// The piece of S around Offset: a character, a word (from its start to the next word's) or a
// line (to the next line's start). Sentences and paragraphs are taken as lines: the program's
// texts are short.
void Piece(const std::u32string& S, gint Offset, AtkTextGranularity G, gint& Start, gint& End) {
    const gint N = gint(S.size());
    Offset = std::clamp(Offset, 0, N);
    switch (G) {
    case ATK_TEXT_GRANULARITY_CHAR:
        Start = Offset;
        End = std::min(N, Offset + 1);
        return;
    case ATK_TEXT_GRANULARITY_WORD: {
        gint B = Offset;
        while (B > 0 && (B == N || IsSpace(S[size_t(B)])) && IsSpace(S[size_t(B - 1)]))
            --B;
        while (B > 0 && !IsSpace(S[size_t(B - 1)]))
            --B;
        gint E = Offset;
        while (E < N && !IsSpace(S[size_t(E)]))
            ++E;
        while (E < N && IsSpace(S[size_t(E)]))
            ++E;
        Start = B, End = E;
        return;
    }
    default: {
        gint B = Offset;
        while (B > 0 && S[size_t(B - 1)] != '\n')
            --B;
        gint E = Offset;
        while (E < N && S[size_t(E)] != '\n')
            ++E;
        if (E < N) ++E;
        Start = B, End = E;
        return;
    }
    }
}

gchar* TextGetStringAtOffset(AtkText* T, gint Offset, AtkTextGranularity G, gint* Start, gint* End) {
    const std::u32string S = TextOf(T);
    Piece(S, Offset, G, *Start, *End);
    return Dup(S, *Start, *End);
}

gchar* TextGetTextAtOffset(AtkText* T, gint Offset, AtkTextBoundary B, gint* Start, gint* End) {
    const AtkTextGranularity G = B == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR
                                 : B == ATK_TEXT_BOUNDARY_WORD_START || B == ATK_TEXT_BOUNDARY_WORD_END
                                     ? ATK_TEXT_GRANULARITY_WORD
                                     : ATK_TEXT_GRANULARITY_LINE;
    return TextGetStringAtOffset(T, Offset, G, Start, End);
}

void TextGetCharacterExtents(AtkText* T, gint Offset, gint* X, gint* Y, gint* W, gint* H,
                             AtkCoordType Coords) {
    TAccessible* O = ObjectOf(T);
    if (!O) return PutRect({}, {0, 0}, X, Y, W, H);
    PutRect(O->CharacterBounds(Offset), Origin(O, Coords), X, Y, W, H);
}

AtkAttributeSet* TextGetRunAttributes(AtkText* T, gint Offset, gint* Start, gint* End) {
    // One run of the default look.
    *Start = 0;
    *End = gint(TextOf(T).size());
    return nullptr;
}

gint TextGetOffsetAtPoint(AtkText*, gint, gint, AtkCoordType) {
    return -1;
}

void TextInit(gpointer Iface, gpointer) {
    auto* I = static_cast<AtkTextIface*>(Iface);
    I->get_text = TextGetText;
    I->get_character_at_offset = TextGetCharacterAtOffset;
    I->get_character_count = TextGetCharacterCount;
    I->get_caret_offset = TextGetCaretOffset;
    I->set_caret_offset = TextSetCaretOffset;
    I->get_n_selections = TextGetNSelections;
    I->get_selection = TextGetSelection;
    I->add_selection = TextAddSelection;
    I->remove_selection = TextRemoveSelection;
    I->set_selection = TextSetSelection;
    I->get_string_at_offset = TextGetStringAtOffset;
    I->get_text_at_offset = TextGetTextAtOffset;
    I->get_character_extents = TextGetCharacterExtents;
    I->get_run_attributes = TextGetRunAttributes;
    I->get_offset_at_point = TextGetOffsetAtPoint;
}

// ---- AtkSelection -------------------------------------------------------------------------------

bool ValidChild(TAccessible* O, gint I) {
    return O && I >= 0 && I < O->ChildCount();
}

gboolean SelectionAddSelection(AtkSelection* Sel, gint I) {
    if (!ValidChild(ObjectOf(Sel), I)) return FALSE;
    Defer(ATK_OBJECT(Sel), [I](TAccessible* O) { O->SetChildSelected(I, true); });
    return TRUE;
}

// Sets every child's selection to Select (clearing, selecting all).
gboolean SelectEvery(AtkSelection* Sel, bool Select) {
    if (!ObjectOf(Sel)) return FALSE;
    Defer(ATK_OBJECT(Sel), [Select](TAccessible* O) {
        for (Integer i = 0, n = O->ChildCount(); i < n; ++i)
            if (TAccessible* C = O->Child(i); C && C->States().Contains(asSelected) != Select)
                O->SetChildSelected(i, Select);
    });
    return TRUE;
}

gboolean SelectionClearSelection(AtkSelection* Sel) {
    return SelectEvery(Sel, false);
}
gboolean SelectionSelectAllSelection(AtkSelection* Sel) {
    return SelectEvery(Sel, true);
}

AtkObject* SelectionRefSelection(AtkSelection* Sel, gint I) {
    TAccessible* O = ObjectOf(Sel);
    TAccessible* C = O && I >= 0 ? O->Selected(I) : nullptr;
    return C ? ATK_OBJECT(g_object_ref(PeerOf(C))) : nullptr;
}

gint SelectionGetSelectionCount(AtkSelection* Sel) {
    TAccessible* O = ObjectOf(Sel);
    return O ? O->SelectedCount() : 0;
}

gboolean SelectionIsChildSelected(AtkSelection* Sel, gint I) {
    TAccessible* O = ObjectOf(Sel);
    TAccessible* C = ValidChild(O, I) ? O->Child(I) : nullptr;
    return C && C->States().Contains(asSelected);
}

gboolean SelectionRemoveSelection(AtkSelection* Sel, gint I) {
    // I counts the selected children.
    TAccessible* O = ObjectOf(Sel);
    TAccessible* C = O && I >= 0 ? O->Selected(I) : nullptr;
    if (!C) return FALSE;
    const Integer Index = C->IndexInParent();
    Defer(ATK_OBJECT(Sel), [Index](TAccessible* O) { O->SetChildSelected(Index, false); });
    return TRUE;
}

void SelectionInit(gpointer Iface, gpointer) {
    auto* I = static_cast<AtkSelectionIface*>(Iface);
    I->add_selection = SelectionAddSelection;
    I->clear_selection = SelectionClearSelection;
    I->ref_selection = SelectionRefSelection;
    I->get_selection_count = SelectionGetSelectionCount;
    I->is_child_selected = SelectionIsChildSelected;
    I->remove_selection = SelectionRemoveSelection;
    I->select_all_selection = SelectionSelectAllSelection;
}

// ---- the types ----------------------------------------------------------------------------------

GType BaseType() {
    static const GType T =
        g_type_register_static_simple(ATK_TYPE_OBJECT, "TolvixAccessible", sizeof(TPeerClass), PeerClassInit,
                                      sizeof(TPeer), PeerInit, GTypeFlags(0));
    return T;
}

GType PeerType(unsigned Mask) {
    static GType Types[16] = {};
    GType& T = Types[Mask & 15];
    if (T) return T;
    const std::string Name = "TolvixAccessible" + std::to_string(Mask);
    T = g_type_register_static_simple(BaseType(), Name.c_str(), sizeof(TPeerClass), nullptr, sizeof(TPeer),
                                      nullptr, GTypeFlags(0));
    const GInterfaceInfo Component{ComponentInit, nullptr, nullptr}, Action{ActionInit, nullptr, nullptr},
        Text{TextInit, nullptr, nullptr}, Selection{SelectionInit, nullptr, nullptr},
        Window{nullptr, nullptr, nullptr};
    g_type_add_interface_static(T, ATK_TYPE_COMPONENT, &Component);
    if (Mask & HasAction) g_type_add_interface_static(T, ATK_TYPE_ACTION, &Action);
    if (Mask & HasText) g_type_add_interface_static(T, ATK_TYPE_TEXT, &Text);
    if (Mask & HasSelection) g_type_add_interface_static(T, ATK_TYPE_SELECTION, &Selection);
    if (Mask & HasWindow) g_type_add_interface_static(T, ATK_TYPE_WINDOW, &Window);
    return T;
}

AtkObject* PeerOf(TAccessible* O) {
    if (!O) return nullptr;
    if (auto It = G().Peers.find(O); It != G().Peers.end()) return It->second;
    const TAccInterfaces I = O->Interfaces();
    const unsigned Mask = (I.Contains(aiAction) ? HasAction : 0) | (I.Contains(aiText) ? HasText : 0) |
                          (I.Contains(aiSelection) ? HasSelection : 0) |
                          (IsWindowRole(O->Role()) ? HasWindow : 0);
    auto* P = ATK_OBJECT(g_object_new(PeerType(Mask), nullptr));
    TPeerState* S = StateOf(P);
    S->Object = O;
    S->Role = RoleOf(O);
    P->role = S->Role;
    G().Peers.emplace(O, P);
    return P;
}

// ---- events to signals --------------------------------------------------------------------------

void EmitChildChange(AtkObject* Parent, const char* Kind, size_t Index, AtkObject* Child) {
    g_signal_emit_by_name(Parent, (std::string("children-changed::") + Kind).c_str(), guint(Index),
                          gpointer(Child));
}

// Tells the desktop the states that differ from what it was told.
void SyncStates(AtkObject* P) {
    TPeerState* S = StateOf(P);
    if (!S->Object || !S->StatesKnown) return;
    const TAccStates Old = S->States, New = S->Object->States();
    // A focus told here is the focus: the one before loses it first, and the focus event that
    // follows tells nothing twice.
    if (New.Contains(asFocused) && !Old.Contains(asFocused) && G().Focused != P)
        if (AtkObject* Before = std::exchange(G().Focused, P)) SyncStates(Before);
    S->States = New;
    const bool Window = IsWindowRole(S->Object->Role());
    for (int s = asActive; s <= asVisited; ++s) {
        const auto F = TAccStateFlag(s);
        const bool On = New.Contains(F);
        if (Old.Contains(F) == On) continue;
        atk_object_notify_state_change(P, States[s], On);
        if (F == asEnabled) atk_object_notify_state_change(P, ATK_STATE_SENSITIVE, On);
        if (F == asActive && Window) g_signal_emit_by_name(P, On ? "activate" : "deactivate");
    }
}

// Tells the desktop which children came and went.
void SyncChildren(AtkObject* P) {
    TPeerState* S = StateOf(P);
    if (!S->Object || !S->ChildrenKnown) return;
    std::vector<AtkObject*> Old = std::move(S->Children);
    S->Children = ChildPeers(S->Object);
    for (AtkObject* C : S->Children)
        g_object_ref(C);
    const std::vector<AtkObject*> New = S->Children; // the handlers may ask again meanwhile
    for (size_t i = Old.size(); i-- > 0;)
        if (std::find(New.begin(), New.end(), Old[i]) == New.end()) EmitChildChange(P, "remove", i, Old[i]);
    for (size_t i = 0; i < New.size(); ++i)
        if (std::find(Old.begin(), Old.end(), New[i]) == Old.end()) EmitChildChange(P, "add", i, New[i]);
    for (AtkObject* C : Old)
        g_object_unref(C);
}

void SyncParentsChildren(TAccessible* O) {
    if (TAccessible* Parent = O->Parent())
        if (auto It = G().Peers.find(Parent); It != G().Peers.end()) SyncChildren(It->second);
}

void SyncText(AtkObject* P) {
    TPeerState* S = StateOf(P);
    if (!S->Object || !S->TextKnown) return;
    const std::u32string Old = S->Text, New = Utf8ToUtf32(S->Object->Text());
    if (Old == New) return;
    S->Text = New;
    // One removal and one insertion around what both share at the start and the end.
    size_t Head = 0;
    while (Head < Old.size() && Head < New.size() && Old[Head] == New[Head])
        ++Head;
    size_t Tail = 0;
    while (Tail < Old.size() - Head && Tail < New.size() - Head &&
           Old[Old.size() - 1 - Tail] == New[New.size() - 1 - Tail])
        ++Tail;
    if (const size_t Gone = Old.size() - Head - Tail; Gone > 0)
        g_signal_emit_by_name(P, "text-remove", gint(Head), gint(Gone),
                              Utf32ToUtf8(Old.substr(Head, Gone)).c_str());
    if (const size_t Came = New.size() - Head - Tail; Came > 0)
        g_signal_emit_by_name(P, "text-insert", gint(Head), gint(Came),
                              Utf32ToUtf8(New.substr(Head, Came)).c_str());
}

void SyncCaretAndSelection(AtkObject* P) {
    TPeerState* S = StateOf(P);
    if (!S->Object || !S->TextKnown) return;
    const Integer Caret = S->Object->CaretOffset();
    Integer A = 0, B = 0;
    if (!S->Object->TextSelection(A, B)) A = B = 0;
    const bool CaretMoved = Caret != S->Caret, SelectionChanged = A != S->SelStart || B != S->SelEnd;
    S->Caret = Caret, S->SelStart = A, S->SelEnd = B;
    if (CaretMoved) g_signal_emit_by_name(P, "text-caret-moved", gint(Caret));
    if (SelectionChanged) g_signal_emit_by_name(P, "text-selection-changed");
}

// An event that says the object has Flag now (the focus, a window's activation): the desktop is
// told so, once, whatever the object's states say by the time the signals go (they may have
// moved on, and a later event tells that). The other states are brought up to date as well.
void AnnounceState(AtkObject* P, TAccStateFlag Flag, bool Told) {
    TPeerState* S = StateOf(P);
    KnowStates(S);
    const TAccStates Only{Flag};
    // SyncStates leaves Flag alone: it is told here.
    S->States = (S->States - Only) + (S->Object->States() * Only);
    SyncStates(P);
    if (Told) return;
    S->States.Include(Flag);
    atk_object_notify_state_change(P, States[Flag], TRUE);
    if (Flag == asActive && IsWindowRole(S->Object->Role())) g_signal_emit_by_name(P, "activate");
}

// The desktop reads Text out. ATK 2.46's announcement carries no politeness (it is read politely);
// a later ATK's notification carries it, and is taken where the library has it.
void EmitAnnouncement(AtkObject* P, const String& Text, TAccPoliteness Politeness) {
    static const guint Notification = [] {
        const guint Id = g_signal_lookup("notification", ATK_TYPE_OBJECT);
        if (!Id) return 0u;
        GSignalQuery Q;
        g_signal_query(Id, &Q);
        const auto Param = [&](guint I) { return Q.param_types[I] & ~G_SIGNAL_TYPE_STATIC_SCOPE; };
        return Q.n_params == 2 && Param(0) == G_TYPE_STRING && Param(1) == G_TYPE_INT ? Id : 0u;
    }();
    // ATK's live politeness: 1 polite, 2 assertive.
    if (Notification)
        g_signal_emit(P, Notification, 0, Text.c_str(), gint(Politeness == apAssertive ? 2 : 1));
    else
        g_signal_emit_by_name(P, "announcement", Text.c_str());
}

AtkObject* ExistingPeer(TAccessible* O) {
    auto It = O ? G().Peers.find(O) : G().Peers.end();
    return It == G().Peers.end() ? nullptr : It->second;
}

void Handle(const TPending& Event) {
    const TAccEvent E = Event.Event;
    TAccessible* O = Event.Object;
    switch (E) {
    case aeFocus: {
        // The old focus loses it (as its states say by now); the new one is told it has it.
        AtkObject* P = PeerOf(O);
        if (G().Focused && G().Focused != P) SyncStates(G().Focused);
        const bool Told =
            G().Focused == P && StateOf(P)->StatesKnown && StateOf(P)->States.Contains(asFocused);
        AnnounceState(P, asFocused, Told);
        G().Focused = P;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(P);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return;
    }
    case aeForeground: {
        AtkObject* P = PeerOf(O);
        AnnounceState(P, asActive, StateOf(P)->StatesKnown && StateOf(P)->States.Contains(asActive));
        return;
    }
    case aeStateChange:
        if (AtkObject* P = ExistingPeer(O)) SyncStates(P);
        return;
    case aeShow:
    case aeHide:
    case aeAlert:
        if (AtkObject* P = ExistingPeer(O)) SyncStates(P);
        SyncParentsChildren(O);
        return;
    case aeCreate:
        SyncParentsChildren(O);
        return;
    case aeReorder:
        if (AtkObject* P = ExistingPeer(O)) SyncChildren(P);
        return;
    case aeNameChange:
    case aeDescriptionChange: {
        AtkObject* P = ExistingPeer(O);
        if (!P) return;
        TPeerState* S = StateOf(P);
        // Either may follow the other's change (an image named by its hint): both are compared.
        for (const bool IsName : {true, false}) {
            if (!(IsName ? S->NameKnown : S->DescriptionKnown)) continue;
            std::string& Told = IsName ? S->Name : S->Description;
            String Now = IsName ? O->Name() : O->Description();
            if (Now == Told) continue;
            Told = std::move(Now);
            g_object_notify(G_OBJECT(P), IsName ? "accessible-name" : "accessible-description");
        }
        return;
    }
    case aeLocationChange:
        if (AtkObject* P = ExistingPeer(O)) {
            const TRect R = O->ScreenBounds();
            AtkRectangle Rect{R.Left, R.Top, R.Width(), R.Height()};
            g_signal_emit_by_name(P, "bounds-changed", &Rect);
        }
        return;
    case aeSelection:
    case aeSelectionAdd:
    case aeSelectionRemove: {
        if (AtkObject* P = ExistingPeer(O)) SyncStates(P);
        AtkObject* Container = ExistingPeer(O->Parent());
        if (!Container) return;
        // The only selected one now: its siblings may have lost theirs.
        if (E == aeSelection)
            for (Integer i = 0, n = O->Parent()->ChildCount(); i < n; ++i)
                if (AtkObject* Sib = ExistingPeer(O->Parent()->Child(i))) SyncStates(Sib);
        g_signal_emit_by_name(Container, "selection-changed");
        return;
    }
    case aeSelectionWithin:
        if (AtkObject* P = ExistingPeer(O)) {
            for (Integer i = 0, n = O->ChildCount(); i < n; ++i)
                if (AtkObject* C = ExistingPeer(O->Child(i))) SyncStates(C);
            g_signal_emit_by_name(P, "selection-changed");
        }
        return;
    case aeValueChange:
        if (AtkObject* P = ExistingPeer(O)) {
            if (ATK_IS_TEXT(P))
                SyncText(P);
            else
                g_signal_emit_by_name(P, "visible-data-changed");
        }
        return;
    case aeTextSelectionChange:
        if (AtkObject* P = ExistingPeer(O); P && ATK_IS_TEXT(P)) SyncCaretAndSelection(P);
        return;
    case aeNotification:
        EmitAnnouncement(PeerOf(O), Event.Text, Event.Politeness);
        return;
    case aeDestroy:
        return;
    }
}

gboolean FlushFromLoop(gpointer) {
    G().FlushSource = 0;
    FlushAtkEvents();
    return G_SOURCE_REMOVE;
}

// Every peer that holds P among its children, with the place.
std::vector<std::pair<AtkObject*, size_t>> HoldersOf(AtkObject* P) {
    std::vector<std::pair<AtkObject*, size_t>> Out;
    for (auto& [O, Q] : G().Peers) {
        const auto& C = StateOf(Q)->Children;
        if (auto It = std::find(C.begin(), C.end(), P); It != C.end())
            Out.emplace_back(Q, size_t(It - C.begin()));
    }
    return Out;
}

void ForgetPeer(TAccessible* O) {
    for (TPending& E : G().Pending)
        if (E.Object == O) E.Object = nullptr;
    auto It = G().Peers.find(O);
    if (It == G().Peers.end()) return;
    AtkObject* P = It->second;
    G().Peers.erase(It);
    TPeerState* S = StateOf(P);
    S->Object = nullptr;
    if (G().Focused == P) G().Focused = nullptr;
    // It leaves the children it was among, then turns defunct (the bridge lets go of it then).
    for (auto [Holder, Index] : HoldersOf(P)) {
        auto& C = StateOf(Holder)->Children;
        C.erase(C.begin() + std::ptrdiff_t(Index));
        EmitChildChange(Holder, "remove", Index, P);
        g_object_unref(P);
    }
    atk_object_notify_state_change(P, ATK_STATE_DEFUNCT, TRUE);
    for (AtkObject* C : S->Children)
        g_object_unref(C);
    S->Children.clear();
    g_object_unref(P);
}

class TAtkPlatform : public TAccPlatform {
public:
    void Notify(TAccEvent Event, TAccessible* Object) override {
        if (Event == aeDestroy) return ForgetPeer(Object);
        if (!G().Pending.empty() && G().Pending.back().Event == Event && G().Pending.back().Object == Object)
            return;
        Queue({Event, Object, String(), apPolite});
    }
    void Announce(TAccessible* Object, const String& Text, TAccPoliteness Politeness) override {
        Queue({aeNotification, Object, Text, Politeness});
    }

private:
    static void Queue(TPending&& E) {
        G().Pending.push_back(std::move(E));
        if (!G().FlushSource && !G().Flushing) G().FlushSource = g_idle_add(FlushFromLoop, nullptr);
    }
};

TAtkPlatform* Platform() {
    static TAtkPlatform* P = new TAtkPlatform;
    return P;
}
TAccPlatform* GPreviousPlatform = nullptr;

// The bridge hooks the objects' signals only once a screen reader listens, and unhooks them when
// the last one goes: a window activated and a focus moved before that went unheard (the window
// usually shows before the program reaches the registry). So when the hooks come, the active window
// and the focus are told again, as on a window's activation.
gboolean RetellFromLoop(gpointer) {
    G().RetellSource = 0;
    FlushAtkEvents();
    TAccessible* Root = ApplicationAccessible();
    for (Integer i = 0, n = Root->ChildCount(); i < n; ++i)
        if (TAccessible* W = Root->Child(i); W && W->States().Contains(asActive))
            AnnounceState(PeerOf(W), asActive, false);
    if (AtkObject* P = G().Focused; P && ObjectOf(P) && ObjectOf(P)->States().Contains(asFocused)) {
        AnnounceState(P, asFocused, false);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(P);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    return G_SOURCE_REMOVE;
}

// ---- ATK's utility ------------------------------------------------------------------------------

// "Toolkit:Type:signal": an emission hook on that signal of that type (the bridge's way of
// hearing every object's signals).
guint UtilAddGlobalEventListener(GSignalEmissionHook Listener, const gchar* EventType) {
    gchar** Parts = g_strsplit(EventType, ":", 3);
    guint Id = 0;
    if (g_strv_length(Parts) == 3)
        if (GType Type = g_type_from_name(Parts[1]))
            if (guint Signal = g_signal_lookup(Parts[2], Type)) {
                if (G().Listeners.empty() && !G().RetellSource)
                    G().RetellSource = g_idle_add(RetellFromLoop, nullptr);
                Id = G().NextListener++;
                G().Listeners[Id] = {Signal,
                                     g_signal_add_emission_hook(Signal, 0, Listener, nullptr, nullptr)};
            }
    g_strfreev(Parts);
    return Id;
}

void UtilRemoveGlobalEventListener(guint Id) {
    if (auto It = G().Listeners.find(Id); It != G().Listeners.end()) {
        g_signal_remove_emission_hook(It->second.Signal, It->second.Hook);
        G().Listeners.erase(It);
    }
}

guint UtilAddKeyEventListener(AtkKeySnoopFunc Listener, gpointer Data) {
    const guint Id = G().NextListener++;
    G().KeyListeners[Id] = {Listener, Data};
    return Id;
}

void UtilRemoveKeyEventListener(guint Id) {
    G().KeyListeners.erase(Id);
}

AtkObject* UtilGetRoot() {
    return PeerOf(ApplicationAccessible());
}

const gchar* UtilGetToolkitName() {
    return "Tolvix";
}

const gchar* UtilGetToolkitVersion() {
    return TOLVIX_VERSION_STRING;
}

} // namespace

void InstallAtkPlatform() {
    if (G().Installed) return;
    G().Installed = true;
    // The interface types the bridge's listeners name must exist before it looks them up.
    for (GType T : {atk_object_get_type(), atk_component_get_type(), atk_action_get_type(),
                    atk_text_get_type(), atk_selection_get_type(), atk_window_get_type()})
        (void)T;
    auto* Util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    Util->add_global_event_listener = UtilAddGlobalEventListener;
    Util->remove_global_event_listener = UtilRemoveGlobalEventListener;
    Util->add_key_event_listener = UtilAddKeyEventListener;
    Util->remove_key_event_listener = UtilRemoveKeyEventListener;
    Util->get_root = UtilGetRoot;
    Util->get_toolkit_name = UtilGetToolkitName;
    Util->get_toolkit_version = UtilGetToolkitVersion;
    G().DeferWnd = AllocateHWnd(DeferredWndProc);
    GPreviousPlatform = SetAccPlatform(Platform());
}

void RemoveAtkPlatform() {
    if (!G().Installed) return;
    G().Installed = false;
    SetAccPlatform(GPreviousPlatform);
    if (G().FlushSource) g_source_remove(G().FlushSource);
    G().FlushSource = 0;
    if (G().RetellSource) g_source_remove(G().RetellSource);
    G().RetellSource = 0;
    G().Pending.clear();
    while (!G().Peers.empty())
        ForgetPeer(const_cast<TAccessible*>(G().Peers.begin()->first));
    if (G().DeferWnd) DeallocateHWnd(G().DeferWnd);
    G().DeferWnd = nullptr;
    // What was asked for and not done yet is not done any more; the peers it holds go.
    G().Deferred.clear();
}

bool AtkPlatformInstalled() {
    return G().Installed;
}

AtkObject* AtkPeerOf(TAccessible* Object) {
    return PeerOf(Object);
}

void FlushAtkEvents() {
    if (G().Flushing) return;
    G().Flushing = true;
    // Signals may lead to more events (the handlers ask questions): they are taken in turn.
    for (size_t i = 0; i < G().Pending.size(); ++i)
        if (G().Pending[i].Object) {
            const TPending E = G().Pending[i]; // the handler may queue more
            Handle(E);
        }
    G().Pending.clear();
    G().Flushing = false;
}

bool AtkKeyEvent(bool Press, unsigned KeySym, unsigned KeyCode, unsigned Modifiers, unsigned TimeMs,
                 const char* Text) {
    if (G().KeyListeners.empty()) return false;
    AtkKeyEventStruct E{};
    E.type = Press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    E.state = Modifiers;
    E.keyval = KeySym;
    E.keycode = guint16(KeyCode);
    E.timestamp = TimeMs;
    std::string T = Text ? Text : "";
    E.string = T.data();
    E.length = gint(T.size());
    // A listener may go while others run: walk a copy.
    const auto Listeners = G().KeyListeners;
    bool Consumed = false;
    for (auto& [Id, L] : Listeners)
        if (L.first(&E, L.second)) Consumed = true;
    return Consumed;
}
