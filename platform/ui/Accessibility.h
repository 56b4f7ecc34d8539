#pragma once
// What assistive technologies (screen readers, magnifiers) learn about our windows, the same on
// every desktop. The program draws every control itself, so the desktop cannot look inside our
// windows: each control describes itself through a TAccessible, and reports its changes through
// NotifyAccEvent. The desktop's side (ATK on Linux; UI Automation or MSAA on Windows) is a
// TAccPlatform behind NotifyAccEvent: it answers the technology's questions from the TAccessible
// objects and turns the events into its own. TAccRecorder is the platform of the headless tests.
//
// How a toolkit control takes part. A control's accessible is made on first use by its
// CreateAccessible (Controls.h); the default, TControlAccessible (ControlAccessible.h), already
// answers the caption as the name, the hint as the description, the screen rectangle, the enabled,
// visible, showing and focus states and the child controls. A control says what it is by
// overriding what differs:
//
//   class TVynCheckBoxAccessible : public TControlAccessible {
//   public:
//       explicit TVynCheckBoxAccessible(TVynCheckBox* Box) : TControlAccessible(Box), FBox(Box) {}
//       TAccRole Role() const override { return arCheckBox; }
//       TAccStates States() const override {
//           TAccStates S = TControlAccessible::States();
//           if (FBox->Checked()) S.Include(asChecked);
//           return S;
//       }
//       TAccInterfaces Interfaces() const override { return {aiAction}; }
//       Integer ActionCount() const override { return 1; }
//       String ActionName(Integer) const override { return "toggle"; }
//       bool DoAction(Integer) override { FBox->SetChecked(!FBox->Checked()); return true; }
//   private:
//       TVynCheckBox* FBox;
//   };
//
//   std::unique_ptr<TAccessible> TVynCheckBox::CreateAccessible() {
//       return std::make_unique<TVynCheckBoxAccessible>(this);
//   }
//   void TVynCheckBox::SetChecked(bool V) {
//       ...
//       NotifyAccEvent(aeStateChange, AccessibleIfMade());
//   }
//
// The control layer itself reports caption (aeNameChange), hint (aeDescriptionChange), enabled
// (aeStateChange), visibility (aeShow, aeHide), child controls (aeReorder), focus (aeFocus) and a
// form's activation (aeForeground). Parts of a control that are no controls (a list's rows, a combo
// box's list) are accessibles the control's accessible owns and answers as its children, kept for
// as long as the part exists (a platform keeps its own objects for them by address); the control
// reports their changes with NotifyAccEvent on them, and aeReorder on their container when rows come
// or go. A change that the technology would not read where it happens (a row that decided while it
// has the focus: screen readers pass over a list item's new name) is said with NotifyAccAnnouncement
// as well: its text read out, politely or at once. Everything here runs on the UI thread.

#include "platform/rtl/Types.h"
#include "platform/ui/UITypes.h"

#include <vector>

// What an object is. The names a technology speaks come from the platform ("push button").
enum TAccRole {
    arUnknown,
    arApplication, // the program itself: the root, whose children are its windows
    arFrame,       // a main window
    arDialog,
    arAlert, // a message box
    arWindow,
    arPanel, // a container with no meaning of its own
    arGrouping,
    arLabel,
    arText, // text the user can read (and edit, with asEditable)
    arPasswordText,
    arPushButton,
    arCheckBox,
    arRadioButton,
    arComboBox,
    arList,
    arListItem,
    arLink,
    arImage,
    arProgressBar,
    arScrollBar,
    arSlider,
    arMenu,
    arMenuItem,
    arToolTip,
    arSeparator,
    arStatusBar,
    arPageTabList,
    arPageTab,
    arToolBar,
};

enum TAccStateFlag {
    asActive, // a window: the active one (without it a screen reader ignores its focus changes)
    asBusy,   // still being worked out; its content will change
    asChecked,
    asCollapsed,
    asDefault, // the button Enter presses
    asEditable,
    asEnabled,
    asExpandable,
    asExpanded,
    asFocusable,
    asFocused,
    asHasPopup,
    asIndeterminate, // a check box neither checked nor clear
    asModal,
    asMultiLine,
    asMultiSelectable,
    asPressed,
    asReadOnly,
    asSelectable,
    asSelected,
    asShowing, // visible and on a shown window
    asSizeable,
    asVisible,
    asVisited, // a link followed before
};
using TAccStates = TSet<TAccStateFlag>;

// The optional parts of TAccessible an object really has; a platform offers only those.
enum TAccInterface {
    aiAction,    // ActionCount, ActionName, DoAction
    aiText,      // Text, CaretOffset, TextSelection, CharacterBounds and their setters
    aiSelection, // a container whose children can be selected
};
using TAccInterfaces = TSet<TAccInterface>;

enum TAccRelationKind {
    rkLabelFor, // this labels the targets
    rkLabelledBy,
    rkDescriptionFor,
    rkDescribedBy,
    rkControllerFor,
    rkControlledBy,
    rkMemberOf,
    rkFlowsTo,
    rkFlowsFrom,
    rkPopupFor,
};

struct TAccRelation {
    TAccRelationKind Kind = rkLabelledBy;
    std::vector<class TAccessible*> Targets;
};

// The changes an object reports, with Windows' numbers for its object and system events.
enum TAccEvent : Cardinal {
    aeAlert = 0x0002,      // an alert wants attention (EVENT_SYSTEM_ALERT)
    aeForeground = 0x0003, // a window became the active one (EVENT_SYSTEM_FOREGROUND)
    aeCreate = 0x8000,     // a new object is there (its parent's children changed)
    aeDestroy = 0x8001,    // sent by ~TAccessible: from then on only the address is left
    aeShow = 0x8002,
    aeHide = 0x8003,
    aeReorder = 0x8004,         // the object's children came, went or moved
    aeFocus = 0x8005,           // the object has the keyboard focus now
    aeSelection = 0x8006,       // the object is now the only selected one among its siblings
    aeSelectionAdd = 0x8007,    // the object joined its container's selection
    aeSelectionRemove = 0x8008, // the object left its container's selection
    aeSelectionWithin = 0x8009, // the object's children's selection changed a lot
    aeStateChange = 0x800A,
    aeLocationChange = 0x800B,
    aeNameChange = 0x800C,
    aeDescriptionChange = 0x800D,
    aeValueChange = 0x800E,         // the text (or value) changed
    aeTextSelectionChange = 0x8014, // the caret moved or the text selection changed
    // Text to read out, from the object (UI Automation's notification event): reported only by
    // NotifyAccAnnouncement, which carries the text; NotifyAccEvent passes it over.
    aeNotification = 20035,
};

// How an announcement is read (UI Automation's notification processing, ATK's live politeness).
enum TAccPoliteness {
    apPolite,   // once the technology has said what it is saying
    apAssertive // at once, cutting short what it says
};

class TAccessible {
public:
    TAccessible() = default;
    TAccessible(const TAccessible&) = delete;
    TAccessible& operator=(const TAccessible&) = delete;
    // Sends aeDestroy: the platform lets go of the object (its own object for it turns defunct).
    virtual ~TAccessible();

    virtual TAccRole Role() const = 0;
    virtual String Name() const { return String(); }
    virtual String Description() const { return String(); }
    virtual TAccStates States() const { return {}; }
    // Where the object shows, in screen pixels; empty when it shows nowhere.
    virtual TRect ScreenBounds() const { return {}; }
    virtual TAccInterfaces Interfaces() const { return {}; }

    // The tree. Parent is nullptr for the application and for objects outside the tree.
    virtual TAccessible* Parent() const = 0;
    virtual Integer ChildCount() const { return 0; }
    virtual TAccessible* Child(Integer Index) const { return nullptr; }
    // This object's index among its parent's children, -1 without a parent.
    virtual Integer IndexInParent() const;
    // The deepest object at a screen point, topmost first; nullptr when the point is outside.
    virtual TAccessible* HitTest(const TPoint& Screen);
    // Gives the object the keyboard focus; false when it cannot take it.
    virtual bool SetFocus() { return false; }

    // Actions (aiAction). The names are the desktop's own: "click", "press", "activate",
    // "toggle", "jump" (a link), "expand or collapse".
    virtual Integer ActionCount() const { return 0; }
    virtual String ActionName(Integer Index) const { return String(); }
    virtual String ActionDescription(Integer Index) const { return String(); }
    virtual bool DoAction(Integer Index) { return false; }

    // Text (aiText). Offsets count code points; the caret is -1 where the object has none.
    virtual String Text() const { return Name(); }
    virtual Integer CaretOffset() const { return -1; }
    virtual bool SetCaretOffset(Integer Offset) { return false; }
    // The selected range [Start, End); false when nothing is selected.
    virtual bool TextSelection(Integer& Start, Integer& End) const { return false; }
    virtual bool SetTextSelection(Integer Start, Integer End) { return false; }
    // The screen rectangle of the character at Offset.
    virtual TRect CharacterBounds(Integer Offset) const { return {}; }

    // Selection among the children (aiSelection). By default the selected children are the ones
    // whose states say asSelected.
    virtual Integer SelectedCount() const;
    virtual TAccessible* Selected(Integer Index) const;
    virtual bool SetChildSelected(Integer Index, bool Select) { return false; }

    virtual std::vector<TAccRelation> Relations() const { return {}; }
};

// The desktop's side.
class TAccPlatform {
public:
    virtual ~TAccPlatform() = default;
    // Object changed as Event says. For aeDestroy the object is going: nothing of it may be used
    // any more, and nothing may keep it.
    virtual void Notify(TAccEvent Event, TAccessible* Object) = 0;
    // Object asks that Text be read out (aeNotification). A platform without announcements has
    // nothing to do.
    virtual void Announce(TAccessible* Object, const String& Text, TAccPoliteness Politeness) {}
};

// Installs the platform (nullptr: none); answers the previous one. Not owned.
TAccPlatform* SetAccPlatform(TAccPlatform* Platform);
TAccPlatform* AccPlatform();
// Hands the change to the platform; nothing happens without one, or for a null object.
void NotifyAccEvent(TAccEvent Event, TAccessible* Object);
// Hands an announcement to the platform; nothing happens without one, for a null object or for an
// empty text.
void NotifyAccAnnouncement(TAccessible* Object, const String& Text, TAccPoliteness Politeness = apPolite);

// The application's root: its children are the program's shown forms (ControlAccessible.cpp).
TAccessible* ApplicationAccessible();

// ---- the recording platform of the tests --------------------------------------------------------

struct TAccRecord {
    TAccEvent Event = aeCreate;
    const TAccessible* Object = nullptr;
    // The object as it was when the event came (empty for aeDestroy).
    TAccRole Role = arUnknown;
    String Name;
    TAccStates States;
    // An announcement's (aeNotification).
    String Text;
    TAccPoliteness Politeness = apPolite;
};

// Records every event while it lives, installed in place of the platform before it.
class TAccRecorder : public TAccPlatform {
public:
    TAccRecorder();
    ~TAccRecorder() override;
    TAccRecorder(const TAccRecorder&) = delete;
    TAccRecorder& operator=(const TAccRecorder&) = delete;

    void Notify(TAccEvent Event, TAccessible* Object) override;
    void Announce(TAccessible* Object, const String& Text, TAccPoliteness Politeness) override;
    const std::vector<TAccRecord>& Records() const { return FRecords; }
    // One line per event: "focus push button 'OK'", "destroy",
    // "announce list item 'Memory, Compatible': polite 'Compatible'".
    std::vector<String> Lines() const;
    void Clear() { FRecords.clear(); }

private:
    std::vector<TAccRecord> FRecords;
    TAccPlatform* FPrevious = nullptr;
};

// ---- names for logs, tests and tools ------------------------------------------------------------

String AccRoleName(TAccRole Role);        // "push button"
String AccStateName(TAccStateFlag State); // "focusable"
String AccStatesText(TAccStates States);  // "enabled focusable showing"
String AccEventName(TAccEvent Event);     // "name"
// "polite"
String AccPolitenessName(TAccPoliteness Politeness);
// The tree under Root, one object a line, children indented by two spaces:
//   frame "Title" [active enabled showing visible] 100,100 400x300 actions: click
// with the description after the name (- "text") where there is one.
String AccTreeText(TAccessible* Root);
