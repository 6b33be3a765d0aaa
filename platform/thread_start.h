#pragma once
// Starting a thread, in one place: work that would rather run alongside falls
// back to its own thread when the system gives no thread (a process limit, no
// memory for a stack), and tests can make every start fail in that way.

#include <functional>
#include <thread>

// A new thread running work. Raises std::system_error, as std::thread's
// constructor does, when no thread can be started.
std::thread StartThread(std::function<void()> work);

// Test seam: while set, StartThread starts nothing and raises as the system does
// when it has no thread to give ("Resource temporarily unavailable").
void SetThreadStartRefused(bool refused);
