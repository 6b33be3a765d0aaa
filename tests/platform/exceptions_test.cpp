/*
 * Checks that WithPlatformErrors runs a callable and hands back its result, and turns any standard
 * library exception it throws into a platform exception. Allocation failures become EOutOfMemory.
 * Other library errors go through the failure function given to it, with their own text as the
 * reason. A platform exception passes through unchanged.
 */
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace {

// The error a step's failure gives, as its test expects it.
EFCreateError StepFailed(const std::string& reason) { return EFCreateError(msg::FCreateError, {"/out/a.jpg", reason}); }

struct LibraryErrorCase {
  const char* what;
  std::function<void()> raise;
  const std::type_info& expectedType;
  std::string expectedMessage;
};

TEST(WithPlatformErrors, TheLibrarysErrorsLeaveAsThePlatformsTexts) {
  const std::vector<LibraryErrorCase> cases = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, typeid(EOutOfMemory), "Out of memory"},
      {"a container past its size", [] { std::vector<int>().reserve(~size_t{0}); }, typeid(EOutOfMemory),
       "Out of memory"},
      {"no thread", [] { throw std::system_error(EAGAIN, std::generic_category()); }, typeid(EFCreateError),
       "Cannot create file \"/out/a.jpg\". Resource temporarily unavailable"},
      {"a system error with its own words", [] { throw std::system_error(EACCES, std::system_category(), "open"); },
       typeid(EFCreateError), "Cannot create file \"/out/a.jpg\". Permission denied"},
      {"another library error", [] { throw std::out_of_range("index 9"); }, typeid(EFCreateError),
       "Cannot create file \"/out/a.jpg\". index 9"},
      {"the platform's own error passes", [] { throw EReadError(msg::ReadError); }, typeid(EReadError),
       "Stream read error"},
  };
  for (const LibraryErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      WithPlatformErrors(c.raise, StepFailed);
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
      // typeid compares the exact dynamic type, so a subclass of the expected exception would fail
      // here.
      EXPECT_EQ(typeid(e), c.expectedType);
      EXPECT_EQ(e.Message(), c.expectedMessage);
    }
  }
  // With nothing thrown, the callable's value comes back unchanged.
  EXPECT_EQ(WithPlatformErrors([] { return 7; }, StepFailed), 7);
}

}  // namespace
