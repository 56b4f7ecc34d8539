#include "platform/wm/GlibPoll.h"

#include <glib.h>

#include <cerrno>
#include <poll.h>
#include <vector>

namespace {

// GLib's timeout and ours: the shorter, -1 being none.
int Shorter(int A, int B) {
    if (A < 0) return B;
    if (B < 0) return A;
    return A < B ? A : B;
}

} // namespace

int WaitWithGlib(TWaitFd* Fds, size_t Count, int TimeoutMs) {
    // GPollFD is struct pollfd's twin on Unix, so both go to one poll() as one array.
    static_assert(sizeof(GPollFD) == sizeof(pollfd));
    GMainContext* Ctx = g_main_context_default();
    const bool Owner = g_main_context_acquire(Ctx);
    gint MaxPriority = 0, GlibTimeout = -1;
    // Kept between waits: the UI thread is the only caller.
    static std::vector<GPollFD> All;
    All.resize(Count + 8);
    gint N = 0;
    if (Owner) {
        g_main_context_prepare(Ctx, &MaxPriority);
        while ((N = g_main_context_query(Ctx, MaxPriority, &GlibTimeout, All.data() + Count,
                                         gint(All.size() - Count))) > gint(All.size() - Count))
            All.resize(Count + size_t(N));
    }
    for (size_t i = 0; i < Count; ++i)
        All[i] = GPollFD{Fds[i].Fd, G_IO_IN, 0};
    const int R = poll(reinterpret_cast<pollfd*>(All.data()), nfds_t(Count + size_t(N)),
                       Shorter(TimeoutMs, GlibTimeout));
    const bool Interrupted = R < 0 && errno == EINTR;
    int Ready = 0;
    for (size_t i = 0; i < Count; ++i) {
        Fds[i].Ready = R > 0 && (All[i].revents & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0;
        Ready += Fds[i].Ready;
    }
    if (Owner) {
        if (R <= 0)
            for (gint i = 0; i < N; ++i)
                All[Count + size_t(i)].revents = 0;
        if (g_main_context_check(Ctx, MaxPriority, All.data() + Count, N)) g_main_context_dispatch(Ctx);
        g_main_context_release(Ctx);
    }
    return Interrupted ? -1 : Ready;
}
