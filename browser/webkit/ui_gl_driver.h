#pragma once

namespace browser::webkit {

// Without a GPU the pages draw in software and this process only shows what they drew, so it
// has no use for a GL driver. The engine still opens a GL display here as its first view is
// made, and on such a machine that loads Mesa's software renderer and LLVM with it: a fifth of
// this process's memory and some 40 ms of every start. Called first thing, before anything
// starts a thread, this leaves the process's GL dispatch without a driver for good; the
// engine's page processes, started later, find the system's drivers as usual (they need them).
// A driver choice of the user's own stands.
void LeaveGlDriverUnloadedHere();

}  // namespace browser::webkit
