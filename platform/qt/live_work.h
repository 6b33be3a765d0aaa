#pragma once
// Long work without a frozen window: the work runs on a thread of its own while
// this (the user-interface) thread keeps painting the program's windows and
// answering the window manager. User input and close requests that reach the
// program meanwhile are dropped, not kept for later, so the state the work was
// started from cannot change under it and nothing acts on stale clicks after it.

#include <functional>

// Runs work to its end and returns; an exception of the work is raised again
// here, on the calling thread. When no thread can be started the work runs on
// the calling thread itself: the windows wait until it ends, and the input
// that reached them meanwhile is dropped then. The work must not touch widgets, and nothing it
// reads may be changed by the calling thread until it returns.
void RunWithLiveWindows(const std::function<void()>& work);
