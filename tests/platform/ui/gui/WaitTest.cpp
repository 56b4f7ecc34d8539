// The SDL backend's wait on a real X display: it ends when another thread wakes it, lets GLib's
// default context dispatch while it waits (the accessibility bridge talks D-Bus there), and
// otherwise sleeps out its time.

#include "support/DisplayHarness.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

class WaitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GBackend = InstallWindowSystem(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        // A window, so the wait knows the X connection.
        Form = new TForm(nullptr);
        Form->SetBounds(50, 50, 200, 100);
        Form->Show();
        Settle();
    }
    void TearDown() override {
        delete Form;
        Settle(100);
    }
    // Waits up to Ms for a backend event we pass on, skipping the display's own; answers the time
    // it took.
    static long WaitMs(uint32_t Ms) {
        TBackendEvent E;
        const auto Start = TClock::now();
        uint32_t Left = Ms;
        // An event that comes (another client changing the root window's properties, say) ends
        // one wait; the next waits out what is left of the whole time.
        while (Backend()->WaitEvent(E, Left)) {
            const auto Spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count();
            if (Spent >= Ms) break;
            Left = Ms - uint32_t(Spent);
        }
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count());
    }

    static inline String GBackend;
    TForm* Form = nullptr;
};

TEST_F(WaitTest, AnotherThreadWakesIt) {
    Settle(); // nothing of the display's left to come
    std::thread Waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Backend()->Wake();
    });
    // Far sooner than its time; how soon is a benchmark's business.
    EXPECT_LT(WaitMs(10000), 5000);
    Waker.join();

    // A wake before the wait ends the next wait at once.
    Backend()->Wake();
    EXPECT_LT(WaitMs(10000), 5000);
}

TEST_F(WaitTest, GlibDispatchesWhileItWaits) {
    std::atomic<int> Fired{0};
    g_timeout_add(
        30,
        [](gpointer D) -> gboolean {
            ++*static_cast<std::atomic<int>*>(D);
            return G_SOURCE_REMOVE;
        },
        &Fired);
    WaitMs(500);
    EXPECT_EQ(Fired, 1);
    // A look without waiting lets what is ready run, too.
    g_idle_add(
        [](gpointer D) -> gboolean {
            ++*static_cast<std::atomic<int>*>(D);
            return G_SOURCE_REMOVE;
        },
        &Fired);
    TBackendEvent E;
    Backend()->WaitEvent(E, 0);
    EXPECT_EQ(Fired, 2);
}

TEST_F(WaitTest, NothingToDoSleepsOutItsTime) {
    Settle();
    EXPECT_GE(WaitMs(300), 300);
}

} // namespace
