#pragma once
// The accessibles of a control's items (a list's rows): each is made when a technology first asks
// for it and kept until its item goes, so the technology meets the same object every time.

#include <map>
#include <memory>

template <class TItem, class TItemAccessible, class TContainer> class TVynItemAccessibles {
public:
    TItemAccessible* Of(TContainer* Container, TItem* Item) {
        auto& A = FItems[Item];
        if (!A) A = std::make_unique<TItemAccessible>(Container, Item);
        return A.get();
    }
    void Gone(const TItem* Item) { FItems.erase(Item); }
    void Clear() { FItems.clear(); }

private:
    std::map<const TItem*, std::unique_ptr<TItemAccessible>> FItems;
};
