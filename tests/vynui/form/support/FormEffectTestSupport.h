#pragma once
// A form effecter whose animations move only when the test steps its thread: the frames of a show
// or hide effect come exactly when the test asks for them, on any machine.

#include "vynui/form/VynFormEffect.h"
#include "vynui/form/support/AnimateTestSupport.h"

#include <memory>

class TSteppedFormEffecter : public TVynFormEffecter {
public:
    explicit TSteppedFormEffecter(TVynUIAnimateThread* T) : TVynFormEffecter(nullptr), Thread(T) {}
    TVynUIAnimateThread* Thread;

protected:
    std::unique_ptr<TVynUIIntegerAnimation> NewAnimation() override {
        return std::make_unique<TSteppedAnimation<TVynUIIntegerAnimation>>(Thread);
    }
};
