/*
 * Starts threads through std::thread unless the atomic flag set by SetThreadStartRefused is on, in
 * which case it raises EAGAIN instead.
 */
#include "platform/thread_start.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace {
std::atomic<bool> refused{false};
}  // namespace

std::thread StartThread(std::function<void()> work) {
  if (refused) throw std::system_error(EAGAIN, std::generic_category());
  return std::thread(std::move(work));
}

void SetThreadStartRefused(bool refusal) { refused = refusal; }
