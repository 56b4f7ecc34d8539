#include "platform/ui/Accessibility.h"

#include <cstdio>
#include <iterator>

namespace {
TAccPlatform* GPlatform = nullptr;
} // namespace

TAccessible::~TAccessible() {
    NotifyAccEvent(aeDestroy, this);
}

Integer TAccessible::IndexInParent() const {
    TAccessible* P = Parent();
    if (!P) return -1;
    for (Integer i = 0, n = P->ChildCount(); i < n; ++i)
        if (P->Child(i) == this) return i;
    return -1;
}

TAccessible* TAccessible::HitTest(const TPoint& Screen) {
    if (!ScreenBounds().Contains(Screen)) return nullptr;
    for (Integer i = ChildCount() - 1; i >= 0; --i)
        if (TAccessible* C = Child(i))
            if (TAccessible* Hit = C->HitTest(Screen)) return Hit;
    return this;
}

Integer TAccessible::SelectedCount() const {
    Integer n = 0;
    for (Integer i = 0, c = ChildCount(); i < c; ++i)
        if (TAccessible* C = Child(i); C && C->States().Contains(asSelected)) ++n;
    return n;
}

TAccessible* TAccessible::Selected(Integer Index) const {
    for (Integer i = 0, c = ChildCount(); i < c; ++i)
        if (TAccessible* C = Child(i); C && C->States().Contains(asSelected) && Index-- == 0) return C;
    return nullptr;
}

TAccPlatform* SetAccPlatform(TAccPlatform* Platform) {
    TAccPlatform* Old = GPlatform;
    GPlatform = Platform;
    return Old;
}

TAccPlatform* AccPlatform() {
    return GPlatform;
}

void NotifyAccEvent(TAccEvent Event, TAccessible* Object) {
    if (GPlatform && Object && Event != aeNotification) GPlatform->Notify(Event, Object);
}

void NotifyAccAnnouncement(TAccessible* Object, const String& Text, TAccPoliteness Politeness) {
    if (GPlatform && Object && !Text.empty()) GPlatform->Announce(Object, Text, Politeness);
}

// ---- the recorder -----------------------------------------------------------------------------------

TAccRecorder::TAccRecorder() : FPrevious(SetAccPlatform(this)) {}

TAccRecorder::~TAccRecorder() {
    SetAccPlatform(FPrevious);
}

void TAccRecorder::Notify(TAccEvent Event, TAccessible* Object) {
    TAccRecord R;
    R.Event = Event;
    R.Object = Object;
    // A destroyed object's own overrides are gone already.
    if (Event != aeDestroy) {
        R.Role = Object->Role();
        R.Name = Object->Name();
        R.States = Object->States();
    }
    FRecords.push_back(std::move(R));
}

void TAccRecorder::Announce(TAccessible* Object, const String& Text, TAccPoliteness Politeness) {
    Notify(aeNotification, Object);
    FRecords.back().Text = Text;
    FRecords.back().Politeness = Politeness;
}

std::vector<String> TAccRecorder::Lines() const {
    std::vector<String> Out;
    for (const TAccRecord& R : FRecords) {
        String L = AccEventName(R.Event);
        if (R.Event != aeDestroy) L += " " + AccRoleName(R.Role) + " '" + R.Name + "'";
        if (R.Event == aeNotification) L += ": " + AccPolitenessName(R.Politeness) + " '" + R.Text + "'";
        Out.push_back(std::move(L));
    }
    return Out;
}

// ---- names ---------------------------------------------------------------------------------------------

namespace {
// Indexed by the enumerations, in their order.
constexpr const char* RoleNames[] = {
    "unknown",   "application",  "frame",      "dialog",        "alert",         "window",
    "panel",     "grouping",     "label",      "text",          "password text", "push button",
    "check box", "radio button", "combo box",  "list",          "list item",     "link",
    "image",     "progress bar", "scroll bar", "slider",        "menu",          "menu item",
    "tool tip",  "separator",    "status bar", "page tab list", "page tab",      "tool bar",
};
static_assert(std::size(RoleNames) == arToolBar + 1);
constexpr const char* StateNames[] = {
    "active",        "busy",       "checked",    "collapsed",       "default", "editable",
    "enabled",       "expandable", "expanded",   "focusable",       "focused", "has-popup",
    "indeterminate", "modal",      "multi-line", "multiselectable", "pressed", "read-only",
    "selectable",    "selected",   "showing",    "resizable",       "visible", "visited",
};
static_assert(std::size(StateNames) == asVisited + 1);
} // namespace

String AccRoleName(TAccRole Role) {
    return Role >= arUnknown && Role <= arToolBar ? RoleNames[Role] : "unknown";
}

String AccStateName(TAccStateFlag State) {
    return State >= asActive && State <= asVisited ? StateNames[State] : "unknown";
}

String AccStatesText(TAccStates States) {
    String Out;
    for (int s = asActive; s <= asVisited; ++s)
        if (States.Contains(TAccStateFlag(s))) {
            if (!Out.empty()) Out += ' ';
            Out += AccStateName(TAccStateFlag(s));
        }
    return Out;
}

String AccEventName(TAccEvent Event) {
    switch (Event) {
    case aeAlert:
        return "alert";
    case aeForeground:
        return "foreground";
    case aeCreate:
        return "create";
    case aeDestroy:
        return "destroy";
    case aeShow:
        return "show";
    case aeHide:
        return "hide";
    case aeReorder:
        return "reorder";
    case aeFocus:
        return "focus";
    case aeSelection:
        return "selection";
    case aeSelectionAdd:
        return "selection-add";
    case aeSelectionRemove:
        return "selection-remove";
    case aeSelectionWithin:
        return "selection-within";
    case aeStateChange:
        return "state";
    case aeLocationChange:
        return "location";
    case aeNameChange:
        return "name";
    case aeDescriptionChange:
        return "description";
    case aeValueChange:
        return "value";
    case aeTextSelectionChange:
        return "text-selection";
    case aeNotification:
        return "announce";
    }
    return "event";
}

String AccPolitenessName(TAccPoliteness Politeness) {
    return Politeness == apAssertive ? "assertive" : "polite";
}

namespace {

void TreeLines(TAccessible* A, int Depth, String& Out) {
    Out.append(size_t(Depth) * 2, ' ');
    Out += AccRoleName(A->Role()) + " \"" + A->Name() + "\"";
    if (String D = A->Description(); !D.empty()) Out += " - \"" + D + "\"";
    Out += " [" + AccStatesText(A->States()) + "]";
    const TRect B = A->ScreenBounds();
    char Geometry[64];
    std::snprintf(Geometry, sizeof Geometry, " %d,%d %dx%d", B.Left, B.Top, B.Width(), B.Height());
    Out += Geometry;
    if (A->Interfaces().Contains(aiAction) && A->ActionCount() > 0) {
        Out += " actions:";
        for (Integer i = 0; i < A->ActionCount(); ++i)
            Out += " " + A->ActionName(i);
    }
    Out += '\n';
    for (Integer i = 0, n = A->ChildCount(); i < n; ++i)
        if (TAccessible* C = A->Child(i)) TreeLines(C, Depth + 1, Out);
}

} // namespace

String AccTreeText(TAccessible* Root) {
    String Out;
    if (Root) TreeLines(Root, 0, Out);
    return Out;
}
