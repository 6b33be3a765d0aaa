/*
 * Checks that StartThread runs its work on a different thread. While SetThreadStartRefused(true)
 * is in force, it must throw std::system_error carrying EAGAIN and its strerror text without
 * running the work. Once the refusal is cleared, threads start again.
 */
#include "platform/thread_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

TEST(StartThread, RunsTheWorkOrFailsAsTheSystemDoesWhileRefused) {
  std::atomic<bool> ran{false};
  std::thread::id where;
  std::thread started = StartThread([&] {
    where = std::this_thread::get_id();
    ran = true;
  });
  started.join();
  EXPECT_TRUE(ran);
  EXPECT_NE(where, std::this_thread::get_id());

  ran = false;
  SetThreadStartRefused(true);
  try {
    std::thread refused = StartThread([&] { ran = true; });
    refused.join();
    ADD_FAILURE() << "a thread started";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::resource_unavailable_try_again);
    EXPECT_STREQ(e.what(), std::strerror(EAGAIN));
  }
  // The refusal is cleared before the last checks, so a normal start works again.
  SetThreadStartRefused(false);
  EXPECT_FALSE(ran);
  StartThread([&] { ran = true; }).join();
  EXPECT_TRUE(ran);
}

}  // namespace
