#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Labels by address, so a log can name a component that is only partly built or torn down.
std::map<const void*, String> gLabels;

String LabelOf(const void* p) {
    auto it = gLabels.find(p);
    return it == gLabels.end() ? "?" : it->second;
}

// Records what a component learns about others, and when it is destroyed, in one shared log.
class TProbe : public TComponent {
public:
    TProbe(TComponent* AOwner, const String& Tag, std::vector<String>* Log)
        : TComponent((gLabels[this] = Tag, AOwner)), FLabel(Tag), FLog(Log) {}
    ~TProbe() override {
        if (FLog) FLog->push_back("free " + FLabel);
    }
    using TComponent::Notification;
    String FLabel;
    std::vector<String>* FLog;
    TComponent* FWatched = nullptr;
    int FLoadedCalls = 0;
    TComponentState FStateInLoaded = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (FLog) FLog->push_back(FLabel + (Operation == opInsert ? " +" : " -") + LabelOf(AComponent));
        if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
        TComponent::Notification(AComponent, Operation);
    }
    void Loaded() override {
        ++FLoadedCalls;
        FStateInLoaded = ComponentState();
        TComponent::Loaded();
    }
};

class TPoint3 : public TPersistent {
public:
    int X = 0, Y = 0, Z = 0;
    void Assign(TPersistent* Source) override {
        if (auto p = dynamic_cast<TPoint3*>(Source)) {
            X = p->X;
            Y = p->Y;
            Z = p->Z;
            return;
        }
        TPersistent::Assign(Source);
    }
};

// Knows how to write itself into a TPoint3, but a TPoint3 does not know it.
class TPair : public TPersistent {
public:
    int A = 0, B = 0;

protected:
    void AssignTo(TPersistent* Dest) override {
        if (auto p = dynamic_cast<TPoint3*>(Dest)) {
            p->X = A;
            p->Y = B;
            p->Z = 0;
            return;
        }
        TPersistent::AssignTo(Dest);
    }
};

} // namespace

TEST(Persistent, AssignUsesEitherSideOrRaisesWithClassNames) {
    TPoint3 a, b;
    a.X = 1;
    a.Y = 2;
    a.Z = 3;
    b.Assign(&a);
    EXPECT_EQ((std::tuple{b.X, b.Y, b.Z}), (std::tuple{1, 2, 3}));
    TPair pair;
    pair.A = 7;
    pair.B = 8;
    b.Assign(&pair); // through TPair::AssignTo
    EXPECT_EQ((std::tuple{b.X, b.Y, b.Z}), (std::tuple{7, 8, 0}));
    try {
        pair.Assign(&a);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TPoint3 to a TPair");
    }
    try {
        pair.Assign(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TPair");
    }
}

TEST(Component, OwnerListsAndFreesInReverseOrder) {
    std::vector<String> log;
    auto* form = new TProbe(nullptr, "form", &log);
    auto* a = new TProbe(form, "a", &log);
    auto* b = new TProbe(form, "b", &log);
    auto* c = new TProbe(form, "c", &log);
    ASSERT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(form->Components(0), a);
    EXPECT_EQ(form->Components(2), c);
    EXPECT_EQ(b->Owner(), form);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_THROW(form->Components(3), EListError);
    log.clear();
    delete form;
    std::vector<String> frees;
    for (auto& e : log)
        if (e.rfind("free ", 0) == 0) frees.push_back(e);
    EXPECT_EQ(frees, (std::vector<String>{"free form", "free c", "free b", "free a"}));
    (void)a;
    (void)b;
}

TEST(Component, InsertAndRemoveNotifyTheOwnerAndItsComponents) {
    std::vector<String> log;
    TProbe form(nullptr, "form", &log);
    auto* a = new TProbe(&form, "a", &log);
    log.clear();
    auto* b = new TProbe(&form, "b", &log);
    // The owner first, then its components from the last one down; the newcomer is still being
    // built, so only its base part hears of it.
    EXPECT_EQ(log, (std::vector<String>{"form +b", "a +b"}));
    log.clear();
    a->Free();
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
    // Free tells everyone, the leaving component too, while it is whole.
    EXPECT_EQ(log, (std::vector<String>{"form -a", "b -a", "a -a", "free a"}));
    log.clear();
    delete b; // a plain delete still leaves the owner
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(log, (std::vector<String>{"free b", "form -b"}));
}

TEST(Component, FreeNotificationTellsAnUnrelatedComponent) {
    std::vector<String> log;
    TProbe formA(nullptr, "formA", &log);
    TProbe formB(nullptr, "formB", &log);
    auto* watcher = new TProbe(&formA, "watcher", &log);
    auto* target = new TProbe(&formB, "target", &log);
    watcher->FWatched = target;
    watcher->FreeNotification(target);
    log.clear();
    delete target;
    EXPECT_EQ(watcher->FWatched, nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "watcher -target"), log.end());

    // After RemoveFreeNotification the watcher is not told any more, and a destroyed watcher leaves
    // no dangling link behind in the component it watched.
    auto* t2 = new TProbe(&formB, "t2", &log);
    watcher->FWatched = t2;
    watcher->FreeNotification(t2);
    watcher->RemoveFreeNotification(t2);
    log.clear();
    delete t2;
    EXPECT_EQ(std::find(log.begin(), log.end(), "watcher -t2"), log.end());
    auto* t3 = new TProbe(&formB, "t3", &log);
    watcher->FreeNotification(t3);
    delete watcher;
    log.clear();
    delete t3; // must not reach the freed watcher (ASan would see it)
    EXPECT_EQ(std::find(log.begin(), log.end(), "watcher -t3"), log.end());
}

TEST(Component, StateFlagsLoadingAndDestroying) {
    std::vector<String> log;
    TProbe root(nullptr, "root", &log);
    auto* child = new TProbe(&root, "child", &log);
    root.BeginLoading();
    EXPECT_TRUE(child->ComponentState() & csLoading);
    EXPECT_TRUE(child->ComponentState() & csReading);
    root.EndLoading();
    EXPECT_EQ(root.FLoadedCalls, 1);
    EXPECT_EQ(child->FLoadedCalls, 1);
    EXPECT_TRUE(child->FStateInLoaded & csLoading);  // still loading inside Loaded
    EXPECT_FALSE(child->FStateInLoaded & csReading); // but no longer reading
    EXPECT_FALSE(child->ComponentState() & csLoading);

    root.SetDesigning(true);
    EXPECT_TRUE(child->IsDesigning());
    auto* late = new TProbe(&root, "late", &log);
    EXPECT_TRUE(late->IsDesigning()); // a designing owner passes it on

    struct TCheckDestroying : TComponent {
        using TComponent::TComponent;
        TComponentState* seen;
        ~TCheckDestroying() override { *seen = ComponentState(); }
    };
    TComponentState seen = 0;
    auto* parent = new TComponent(nullptr);
    auto* d = new TCheckDestroying(parent);
    d->seen = &seen;
    delete parent;
    EXPECT_TRUE(seen & csDestroying);
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent form(nullptr);
    auto* a = new TComponent(&form);
    auto* b = new TComponent(&form);
    a->SetName("lstInfo");
    EXPECT_EQ(form.FindComponent("LSTINFO"), a);
    EXPECT_THROW(b->SetName("LstInfo"), EComponentError);
    EXPECT_THROW(b->SetName("2nd"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("cblang");
    a->SetName("LSTinfo"); // renaming itself in another case is fine
    EXPECT_EQ(a->Name(), "LSTinfo");
    b->SetName("");
    EXPECT_EQ(form.FindComponent("cblang"), nullptr);
}

TEST(Component, RemoveAndInsertMoveOwnership) {
    TComponent f1(nullptr), f2(nullptr);
    auto* c = new TComponent(&f1);
    f2.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &f2);
    EXPECT_EQ(f1.ComponentCount(), 0);
    f2.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    delete c;
    EXPECT_EQ(f2.ComponentCount(), 0);
}
