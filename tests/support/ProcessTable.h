#pragma once
// What the process table (/proc) says about processes a test started.

// True while a process Pid, or any member of the process group Pid leads, is in any state but a
// zombie's: a zombie has ended, only its parent's bookkeeping is left (a child orphaned in a
// container may stay one for a while).
bool ProcessOrGroupAlive(int Pid);

// ProcessOrGroupAlive turning false within TimeoutMs: a signalled process takes a moment to die.
bool GoneWithin(int Pid, int TimeoutMs);
