// The model as ATK sees it, without a bus: the peers' answers, their weak hold on their objects,
// the signals the events turn into, and the requests that are put off to the message loop.

#include "platform/wm/AtkPeers.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An accessible whose facts the test sets.
class TNode : public TAccessible {
public:
    TNode(TAccRole Role, String Name, TRect Bounds = {})
        : FRole(Role), FName(std::move(Name)), FBounds(Bounds) {}
    TNode* Add(std::unique_ptr<TNode> C) {
        C->FParent = this;
        FChildren.push_back(std::move(C));
        return FChildren.back().get();
    }
    void RemoveAt(size_t I) { FChildren.erase(FChildren.begin() + std::ptrdiff_t(I)); }

    TAccRole Role() const override { return FRole; }
    String Name() const override { return FName; }
    TAccStates States() const override { return FStates; }
    TRect ScreenBounds() const override { return FBounds; }
    TAccInterfaces Interfaces() const override { return FInterfaces; }
    TAccessible* Parent() const override { return FParent; }
    Integer ChildCount() const override { return Integer(FChildren.size()); }
    TAccessible* Child(Integer I) const override {
        return I >= 0 && size_t(I) < FChildren.size() ? FChildren[size_t(I)].get() : nullptr;
    }
    Integer ActionCount() const override { return FInterfaces.Contains(aiAction) ? 1 : 0; }
    String ActionName(Integer) const override { return "click"; }
    bool DoAction(Integer) override {
        ++*Clicks;
        return true;
    }
    String Text() const override { return FText; }
    Integer CaretOffset() const override { return FCaret; }
    bool SetChildSelected(Integer I, bool Select) override {
        auto& S = FChildren.at(size_t(I))->FStates;
        Select ? S.Include(asSelected) : S.Exclude(asSelected);
        return true;
    }

    TAccRole FRole;
    String FName;
    TRect FBounds;
    TAccStates FStates{asEnabled, asVisible, asShowing};
    TAccInterfaces FInterfaces;
    TAccessible* FParent = nullptr;
    std::vector<std::unique_ptr<TNode>> FChildren;
    String FText;
    Integer FCaret = -1;
    // Kept outside, so a click that reached a freed object would show.
    std::shared_ptr<int> Clicks = std::make_shared<int>(0);
};

// The signals a peer sends, one line each: "list: children-changed remove 0 Row 0".
class TSignals {
public:
    void Watch(AtkObject* P, const std::string& Tag) {
        auto Connect = [&](const char* Signal, GCallback Handler) {
            FTags.push_back(std::make_unique<TTag>(TTag{this, Tag + ": " + Signal}));
            g_signal_connect(P, Signal, Handler, FTags.back().get());
        };
        Connect("state-change", G_CALLBACK(+[](AtkObject*, gchar* Name, gboolean On, gpointer D) {
                    Log(D, std::string(Name) + (On ? " on" : " off"));
                }));
        Connect("children-changed", G_CALLBACK(+[](AtkObject* O, guint Index, gpointer Child, gpointer D) {
                    const GSignalInvocationHint* H = g_signal_get_invocation_hint(O);
                    Log(D, std::string(g_quark_to_string(H->detail)) + " " + std::to_string(Index) + " " +
                               atk_object_get_name(ATK_OBJECT(Child)));
                }));
        Connect("property-change",
                G_CALLBACK(+[](AtkObject*, AtkPropertyValues* V, gpointer D) { Log(D, V->property_name); }));
        for (const char* Signal : {"activate", "deactivate", "selection-changed"})
            if (g_signal_lookup(Signal, G_OBJECT_TYPE(P)))
                Connect(Signal, G_CALLBACK(+[](AtkObject*, gpointer D) { Log(D, ""); }));
        if (g_signal_lookup("announcement", G_OBJECT_TYPE(P)))
            Connect("announcement", G_CALLBACK(+[](AtkObject*, gchar* Text, gpointer D) { Log(D, Text); }));
        if (ATK_IS_TEXT(P))
            for (const char* Signal : {"text-insert", "text-remove"})
                Connect(Signal, G_CALLBACK(+[](AtkObject*, gint Pos, gint Len, gchar* Text, gpointer D) {
                            Log(D, std::to_string(Pos) + " " + std::to_string(Len) + " " + Text);
                        }));
    }
    std::vector<std::string> Take() { return std::exchange(FLines, {}); }

private:
    struct TTag {
        TSignals* Owner;
        std::string Prefix;
    };
    static void Log(gpointer D, const std::string& Line) {
        auto* T = static_cast<TTag*>(D);
        T->Owner->FLines.push_back(Line.empty() ? T->Prefix : T->Prefix + " " + Line);
    }
    std::vector<std::unique_ptr<TTag>> FTags;
    std::vector<std::string> FLines;
};

class AtkPeersTest : public ::testing::Test {
protected:
    void SetUp() override { InstallAtkPlatform(); }
    void TearDown() override {
        RemoveAtkPlatform();
        Application->ProcessMessages();
    }
    static std::string NameOf(AtkObject* A) { return A ? atk_object_get_name(A) : "(none)"; }
    static bool Has(AtkObject* A, AtkStateType S) {
        AtkStateSet* Set = atk_object_ref_state_set(A);
        const bool R = atk_state_set_contains_state(Set, S);
        g_object_unref(Set);
        return R;
    }
};

// A window with a button, a list of two rows and an edit line.
struct TWindowTree {
    std::unique_ptr<TNode> Frame = std::make_unique<TNode>(arFrame, "Main", Bounds(100, 100, 400, 300));
    TNode* Button;
    TNode* List;
    TNode* Edit;
    TWindowTree() {
        Button = Frame->Add(std::make_unique<TNode>(arPushButton, "OK", Bounds(110, 140, 80, 24)));
        Button->FInterfaces = {aiAction};
        Button->FStates.Include(asFocusable);
        List = Frame->Add(std::make_unique<TNode>(arList, "Rows", Bounds(110, 180, 300, 40)));
        List->FInterfaces = {aiSelection};
        for (int i = 0; i < 2; ++i)
            List->Add(std::make_unique<TNode>(arListItem, "Row " + std::to_string(i),
                                              Bounds(110, 180 + 20 * i, 300, 20)));
        Edit = Frame->Add(std::make_unique<TNode>(arText, "Name", Bounds(110, 230, 200, 20)));
        Edit->FInterfaces = {aiText};
        Edit->FStates.Include(asEditable);
        Edit->FText = "hello world";
    }
};

TEST_F(AtkPeersTest, PeersAnswerFromTheirObjects) {
    TWindowTree W;
    AtkObject* Frame = AtkPeerOf(W.Frame.get());
    EXPECT_EQ(atk_object_get_role(Frame), ATK_ROLE_FRAME);
    EXPECT_EQ(NameOf(Frame), "Main");
    ASSERT_EQ(atk_object_get_n_accessible_children(Frame), 3);
    AtkObject* List = atk_object_ref_accessible_child(Frame, 1);
    EXPECT_EQ(List, AtkPeerOf(W.List));
    EXPECT_EQ(atk_object_get_parent(List), Frame);
    EXPECT_EQ(atk_object_get_index_in_parent(List), 1);
    g_object_unref(List);

    // Each peer offers the interfaces its object has; an editable line is an entry.
    AtkObject* Button = AtkPeerOf(W.Button);
    AtkObject* Edit = AtkPeerOf(W.Edit);
    EXPECT_TRUE(ATK_IS_ACTION(Button));
    EXPECT_FALSE(ATK_IS_TEXT(Button));
    EXPECT_TRUE(ATK_IS_SELECTION(AtkPeerOf(W.List)));
    EXPECT_TRUE(ATK_IS_WINDOW(Frame));
    EXPECT_FALSE(ATK_IS_WINDOW(Button));
    EXPECT_EQ(atk_object_get_role(Edit), ATK_ROLE_ENTRY);
    EXPECT_TRUE(Has(Button, ATK_STATE_SENSITIVE) && Has(Button, ATK_STATE_ENABLED) &&
                Has(Button, ATK_STATE_FOCUSABLE));
    EXPECT_TRUE(Has(Edit, ATK_STATE_SINGLE_LINE));
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(Button), 0), "click");

    // Rectangles on the screen, in the window and in the parent.
    gint X, Y, Wd, H;
    const std::tuple<AtkCoordType, gint, gint> Coords[] = {
        {ATK_XY_SCREEN, 110, 200}, {ATK_XY_WINDOW, 10, 100}, {ATK_XY_PARENT, 0, 20}};
    for (auto [C, EX, EY] : Coords) {
        atk_component_get_extents(ATK_COMPONENT(AtkPeerOf(W.List->Child(1))), &X, &Y, &Wd, &H, C);
        EXPECT_EQ(std::make_tuple(X, Y, Wd, H), std::make_tuple(EX, EY, 300, 20)) << int(C);
    }
    AtkObject* Hit = atk_component_ref_accessible_at_point(ATK_COMPONENT(Frame), 120, 205, ATK_XY_SCREEN);
    EXPECT_EQ(Hit, AtkPeerOf(W.List)); // the child of the frame, not the row inside it
    g_object_unref(Hit);

    // Text by code points, in pieces.
    AtkText* T = ATK_TEXT(Edit);
    EXPECT_EQ(atk_text_get_character_count(T), 11);
    gchar* Part = atk_text_get_text(T, 6, -1);
    EXPECT_STREQ(Part, "world");
    g_free(Part);
    gint S = 0, E = 0;
    gchar* Word = atk_text_get_string_at_offset(T, 2, ATK_TEXT_GRANULARITY_WORD, &S, &E);
    EXPECT_STREQ(Word, "hello ");
    EXPECT_EQ(std::make_pair(S, E), std::make_pair(0, 6));
    g_free(Word);

    // The application is ATK's root.
    EXPECT_EQ(atk_get_root(), AtkPeerOf(ApplicationAccessible()));
    EXPECT_STREQ(atk_get_toolkit_name(), "Tolvix");
}

TEST_F(AtkPeersTest, APeerOutlivesItsObjectAsDefunct) {
    TSignals Log; // outlives the objects: their last signals reach it
    TWindowTree W;
    AtkObject* Frame = AtkPeerOf(W.Frame.get());
    ASSERT_EQ(atk_object_get_n_accessible_children(Frame), 3); // the desktop has seen the children
    AtkObject* Row = AtkPeerOf(W.List->Child(0));
    AtkObject* List = AtkPeerOf(W.List);
    atk_object_get_n_accessible_children(List);
    g_object_ref(Row); // the desktop's own hold
    atk_object_get_name(Row);
    Log.Watch(List, "list");
    Log.Watch(Row, "row");

    W.List->RemoveAt(0);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"list: children-changed remove 0 Row 0",
                                                    "row: state-change defunct on"}));
    EXPECT_TRUE(Has(Row, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_object_get_n_accessible_children(Row), 0);
    EXPECT_EQ(atk_object_get_parent(Row), nullptr);
    EXPECT_FALSE(atk_component_grab_focus(ATK_COMPONENT(Row)));
    g_object_unref(Row);

    // What goes with its parent goes too.
    AtkObject* Button = AtkPeerOf(W.Button);
    g_object_ref(Button);
    W.Frame.reset();
    EXPECT_TRUE(Has(Button, ATK_STATE_DEFUNCT));
    g_object_unref(Button);
}

TEST_F(AtkPeersTest, EventsBecomeSignalsOnceTheLoopIsIdle) {
    TSignals Log;
    TWindowTree W;
    AtkObject* Frame = AtkPeerOf(W.Frame.get());
    AtkObject* List = AtkPeerOf(W.List);
    AtkObject* Edit = AtkPeerOf(W.Edit);
    AtkObject* Button = AtkPeerOf(W.Button);
    // What the desktop has seen: names, states, children, text.
    for (AtkObject* P : {Frame, List, Edit, Button}) {
        atk_object_get_name(P);
        g_object_unref(atk_object_ref_state_set(P));
        atk_object_get_n_accessible_children(P);
    }
    g_free(atk_text_get_text(ATK_TEXT(Edit), 0, -1));
    Log.Watch(Frame, "frame");
    Log.Watch(List, "list");
    Log.Watch(Edit, "edit");
    Log.Watch(Button, "button");

    W.Button->FName = "Done";
    NotifyAccEvent(aeNameChange, W.Button);
    NotifyAccEvent(aeNameChange, W.Button); // said twice, signalled once
    W.Button->FStates.Include(asFocused);
    NotifyAccEvent(aeFocus, W.Button);
    W.Button->FStates.Exclude(asFocused);
    W.Edit->FStates.Include(asFocused);
    NotifyAccEvent(aeFocus, W.Edit);
    W.Edit->FText = "hello there world";
    NotifyAccEvent(aeValueChange, W.Edit);
    W.List->Add(std::make_unique<TNode>(arListItem, "Row 2"));
    NotifyAccEvent(aeReorder, W.List);
    W.Frame->FStates.Include(asActive);
    NotifyAccEvent(aeForeground, W.Frame.get());
    W.Frame->FStates.Exclude(asActive);
    NotifyAccEvent(aeStateChange, W.Frame.get());
    // Nothing happens before the loop is idle.
    EXPECT_TRUE(Log.Take().empty());

    FlushAtkEvents();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{
                              "button: property-change accessible-name",
                              "button: state-change focused on",
                              "button: state-change focused off",
                              "edit: state-change focused on",
                              "edit: text-insert 6 6 there ",
                              "list: children-changed add 2 Row 2",
                              "frame: state-change active on",
                              "frame: activate",
                              "frame: state-change active off",
                              "frame: deactivate",
                          }));

    // An object the desktop never asked about hears nothing, but the focus always tells.
    auto Lone = std::make_unique<TNode>(arLabel, "Lone");
    NotifyAccEvent(aeNameChange, Lone.get());
    FlushAtkEvents();
    EXPECT_TRUE(Log.Take().empty());
}

TEST_F(AtkPeersTest, AnAnnouncementIsSentInItsPlaceAmongTheEvents) {
    TSignals Log;
    TWindowTree W;
    AtkObject* Row = AtkPeerOf(W.List->Child(0));
    ASSERT_TRUE(g_signal_lookup("announcement", ATK_TYPE_OBJECT)) << "ATK before 2.46";
    atk_object_get_name(Row);
    Log.Watch(Row, "row");
    static_cast<TNode*>(W.List->Child(0))->FName = "Row 0, done";
    NotifyAccEvent(aeNameChange, W.List->Child(0));
    NotifyAccAnnouncement(W.List->Child(0), "done");
    NotifyAccAnnouncement(W.List->Child(0), "done"); // said twice, read twice
    NotifyAccAnnouncement(W.List->Child(0), "");     // nothing to read
    EXPECT_TRUE(Log.Take().empty());
    FlushAtkEvents();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"row: property-change accessible-name",
                                                    "row: announcement done", "row: announcement done"}));
    // An object that goes before the loop is idle takes its announcement along.
    NotifyAccAnnouncement(W.List->Child(1), "gone");
    W.List->RemoveAt(1);
    FlushAtkEvents();
    EXPECT_TRUE(Log.Take().empty());
}

TEST_F(AtkPeersTest, AFocusMovingWithTheSelectionIsToldOnce) {
    // A list moves its focus with its selection, and reports both.
    TSignals Log; // outlives the rows: they tell it of their end
    TWindowTree W;
    TNode* Rows[] = {W.List->FChildren[0].get(), W.List->FChildren[1].get()};
    for (int i = 0; i < 2; ++i) {
        AtkObject* P = AtkPeerOf(Rows[i]);
        g_object_unref(atk_object_ref_state_set(P));
        Log.Watch(P, "row " + std::to_string(i));
    }
    Rows[0]->FStates.Include(asFocused);
    NotifyAccEvent(aeFocus, Rows[0]);
    FlushAtkEvents();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"row 0: state-change focused on"}));

    Rows[0]->FStates.Exclude(asFocused);
    Rows[1]->FStates.Include(asFocused);
    Rows[1]->FStates.Include(asSelected);
    NotifyAccEvent(aeSelection, Rows[1]);
    NotifyAccEvent(aeFocus, Rows[1]);
    FlushAtkEvents();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"row 0: state-change focused off",
                                                    "row 1: state-change focused on",
                                                    "row 1: state-change selected on"}));
}

TEST_F(AtkPeersTest, RequestsWaitForTheMessageLoop) {
    TWindowTree W;
    AtkObject* Button = AtkPeerOf(W.Button);
    AtkObject* List = AtkPeerOf(W.List);
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(Button), 0));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Button), 1));
    EXPECT_TRUE(atk_selection_add_selection(ATK_SELECTION(List), 1));
    const std::shared_ptr<int> Clicks = W.Button->Clicks;
    EXPECT_EQ(*Clicks, 0);
    EXPECT_FALSE(atk_selection_is_child_selected(ATK_SELECTION(List), 1));
    Application->ProcessMessages();
    EXPECT_EQ(*Clicks, 1);
    EXPECT_TRUE(atk_selection_is_child_selected(ATK_SELECTION(List), 1));
    EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(List)), 1);

    // What changed before the loop came round is what counts: rows gone, or the button.
    EXPECT_TRUE(atk_selection_select_all_selection(ATK_SELECTION(List)));
    W.List->FChildren.clear();
    Application->ProcessMessages();
    EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(List)), 0);
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(Button), 0));
    W.Frame.reset();
    Application->ProcessMessages();
    EXPECT_EQ(*Clicks, 1);
}

TEST_F(AtkPeersTest, TheBridgesListenersHearEverySignalAndEveryKey) {
    TWindowTree W;
    AtkObject* Button = AtkPeerOf(W.Button);
    g_object_unref(atk_object_ref_state_set(Button));
    static int Heard;
    Heard = 0;
    const guint Id = atk_add_global_event_listener(
        [](GSignalInvocationHint*, guint, const GValue*, gpointer) -> gboolean {
            ++Heard;
            return TRUE;
        },
        "Gtk:AtkObject:state-change");
    ASSERT_NE(Id, 0u);
    EXPECT_EQ(atk_add_global_event_listener(nullptr, "window:create"), 0u); // the old form is not ours
    W.Button->FStates.Exclude(asEnabled);
    NotifyAccEvent(aeStateChange, W.Button);
    FlushAtkEvents();
    EXPECT_EQ(Heard, 2); // enabled and sensitive
    atk_remove_global_event_listener(Id);
    W.Button->FStates.Include(asEnabled);
    NotifyAccEvent(aeStateChange, W.Button);
    FlushAtkEvents();
    EXPECT_EQ(Heard, 2);

    static std::vector<std::string> Keys;
    Keys.clear();
    const guint K = atk_add_key_event_listener(
        [](AtkKeyEventStruct* E, gpointer) -> gint {
            Keys.push_back(std::to_string(E->keyval) + " " + E->string +
                           (E->type == ATK_KEY_EVENT_PRESS ? " down" : " up"));
            return E->keyval == 0xFF63; // Insert: the screen reader's
        },
        nullptr);
    EXPECT_FALSE(AtkKeyEvent(true, 'a', 38, 0, 1, "a"));
    EXPECT_TRUE(AtkKeyEvent(true, 0xFF63, 118, 0, 2, "Insert"));
    atk_remove_key_event_listener(K);
    EXPECT_FALSE(AtkKeyEvent(false, 0xFF63, 118, 0, 3, "Insert"));
    EXPECT_EQ(Keys, (std::vector<std::string>{"97 a down", "65379 Insert down"}));
}

TEST_F(AtkPeersTest, TheFocusIsToldAgainWhenTheBridgeStartsListening) {
    // The bridge hooks the signals only once a screen reader listens: the focus moved before that
    // is told again then, once the loop is idle.
    TWindowTree W;
    W.Button->FStates.Include(asFocused);
    NotifyAccEvent(aeFocus, W.Button);
    FlushAtkEvents();
    static std::vector<std::string> Heard;
    Heard.clear();
    auto Hear = [](GSignalInvocationHint*, guint, const GValue* V, gpointer) -> gboolean {
        Heard.push_back(NameOf(ATK_OBJECT(g_value_get_object(&V[0]))) + " " + g_value_get_string(&V[1]) +
                        (g_value_get_boolean(&V[2]) ? " on" : " off"));
        return TRUE;
    };
    const guint Id = atk_add_global_event_listener(Hear, "Gtk:AtkObject:state-change");
    EXPECT_TRUE(Heard.empty());
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(Heard, (std::vector<std::string>{"OK focused on"}));
    atk_remove_global_event_listener(Id);

    // Nothing is retold while the bridge listens on; a focus that went is not retold either.
    const guint Again = atk_add_global_event_listener(Hear, "Gtk:AtkObject:state-change");
    const guint Second = atk_add_global_event_listener(Hear, "Gtk:AtkObject:property-change");
    W.Button->FStates.Exclude(asFocused);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(Heard.size(), 1u);
    atk_remove_global_event_listener(Second);
    atk_remove_global_event_listener(Again);
}

} // namespace
