/*
 * Counts the processors this process may run on, preferring the Linux affinity mask and otherwise
 * the hardware thread count, never returning less than 1.
 */
#include "platform/processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

int UsableProcessorCount() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}
