#include "platform/ui/Accessibility.h"

#include <cstdio>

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
    if (GPlatform && Object) GPlatform->Notify(Event, Object);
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

std::vector<String> TAccRecorder::Lines() const {
    std::vector<String> Out;
    for (const TAccRecord& R : FRecords)
        Out.push_back(R.Event == aeDestroy
                          ? AccEventName(R.Event)
                          : AccEventName(R.Event) + " " + AccRoleName(R.Role) + " '" + R.Name + "'");
    return Out;
}

// ---- names ---------------------------------------------------------------------------------------------

String AccRoleName(TAccRole Role) {
    switch (Role) {
    case arApplication:
        return "application";
    case arFrame:
        return "frame";
    case arDialog:
        return "dialog";
    case arAlert:
        return "alert";
    case arWindow:
        return "window";
    case arPanel:
        return "panel";
    case arGrouping:
        return "grouping";
    case arLabel:
        return "label";
    case arText:
        return "text";
    case arPasswordText:
        return "password text";
    case arPushButton:
        return "push button";
    case arCheckBox:
        return "check box";
    case arRadioButton:
        return "radio button";
    case arComboBox:
        return "combo box";
    case arList:
        return "list";
    case arListItem:
        return "list item";
    case arLink:
        return "link";
    case arImage:
        return "image";
    case arProgressBar:
        return "progress bar";
    case arScrollBar:
        return "scroll bar";
    case arSlider:
        return "slider";
    case arMenu:
        return "menu";
    case arMenuItem:
        return "menu item";
    case arToolTip:
        return "tool tip";
    case arSeparator:
        return "separator";
    case arStatusBar:
        return "status bar";
    case arPageTabList:
        return "page tab list";
    case arPageTab:
        return "page tab";
    case arToolBar:
        return "tool bar";
    case arUnknown:
        break;
    }
    return "unknown";
}

String AccStateName(TAccStateFlag State) {
    switch (State) {
    case asActive:
        return "active";
    case asBusy:
        return "busy";
    case asChecked:
        return "checked";
    case asCollapsed:
        return "collapsed";
    case asDefault:
        return "default";
    case asEditable:
        return "editable";
    case asEnabled:
        return "enabled";
    case asExpandable:
        return "expandable";
    case asExpanded:
        return "expanded";
    case asFocusable:
        return "focusable";
    case asFocused:
        return "focused";
    case asHasPopup:
        return "has-popup";
    case asIndeterminate:
        return "indeterminate";
    case asModal:
        return "modal";
    case asMultiLine:
        return "multi-line";
    case asMultiSelectable:
        return "multiselectable";
    case asPressed:
        return "pressed";
    case asReadOnly:
        return "read-only";
    case asSelectable:
        return "selectable";
    case asSelected:
        return "selected";
    case asShowing:
        return "showing";
    case asSizeable:
        return "resizable";
    case asVisible:
        return "visible";
    case asVisited:
        return "visited";
    }
    return "unknown";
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
    }
    return "event";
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
