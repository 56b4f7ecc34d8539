#pragma once
// One wait for the UI thread over its own descriptors and GLib's default main context together.
// The desktop's accessibility bridge talks D-Bus through that context, so whoever waits on the UI
// thread must let GLib dispatch there as well, or a screen reader's questions go unanswered while
// the program sleeps. GLib's sources are dispatched on the waiting (UI) thread, within the wait.

#include <cstddef>

// A descriptor to wait on for reading; Ready says whether it was readable.
struct TWaitFd {
    int Fd = -1;
    bool Ready = false;
};

// Waits until one of Fds is readable, a GLib source of the default context is ready, or TimeoutMs
// have passed (-1: no limit), then dispatches the GLib sources that are ready. A context owned by
// another thread is left alone (only Fds are waited on then). Answers how many of Fds are ready;
// -1 when a signal cut the wait short.
int WaitWithGlib(TWaitFd* Fds, size_t Count, int TimeoutMs);
