#pragma once
// The exception hierarchy: every error is an Exception carrying its message text.

#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/format.h"

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  Exception(std::string_view format, std::initializer_list<FormatArg> args) : message_(Format(format, args)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define VANTRELL_EXCEPTION(Name, Base) \
  class Name : public Base {           \
   public:                             \
    using Base::Base;                  \
  }

VANTRELL_EXCEPTION(EConvertError, Exception);
VANTRELL_EXCEPTION(EOutOfMemory, Exception);  // "Out of memory"
VANTRELL_EXCEPTION(EMathError, Exception);
VANTRELL_EXCEPTION(EZeroDivide, EMathError);  // "Floating point division by zero"
VANTRELL_EXCEPTION(EInvalidOp, EMathError);   // "Invalid floating point operation"
VANTRELL_EXCEPTION(EOverflow, EMathError);    // "Floating point overflow"
VANTRELL_EXCEPTION(EStreamError, Exception);
VANTRELL_EXCEPTION(EFilerError, EStreamError);
VANTRELL_EXCEPTION(EReadError, EFilerError);      // "Stream read error"
VANTRELL_EXCEPTION(EWriteError, EFilerError);     // "Stream write error"
VANTRELL_EXCEPTION(EFOpenError, EStreamError);    // "Cannot open file "%s". %s"
VANTRELL_EXCEPTION(EFCreateError, EStreamError);  // "Cannot create file "%s". %s"
VANTRELL_EXCEPTION(EInvalidGraphic, Exception);
VANTRELL_EXCEPTION(EInvalidGraphicOperation, Exception);
VANTRELL_EXCEPTION(EIniFileException, Exception);   // "Unable to write to %s"
VANTRELL_EXCEPTION(EJPEG, Exception);               // "JPEG error #%d"
VANTRELL_EXCEPTION(ERegistryException, Exception);  // "Failed to set data for '%s'"
VANTRELL_EXCEPTION(EOSError, Exception);

// Message texts shared across layers.
namespace msg {
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* ZeroDivide = "Floating point division by zero";
inline constexpr const char* InvalidOp = "Invalid floating point operation";
inline constexpr const char* Overflow = "Floating point overflow";
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* FOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* FCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* InvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* ScanLineRange = "Scan line index out of range";
inline constexpr const char* UnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* IniWriteError = "Unable to write to %s";
inline constexpr const char* JpegError = "JPEG error #%d";
inline constexpr const char* RegSetDataFailed = "Failed to set data for '%s'";
}  // namespace msg

// Runs allocate() and returns what it returns, raising EOutOfMemory where the C++
// library reports a lack of memory: std::bad_alloc, or std::length_error for a
// container size past its maximum.
template <class F>
decltype(auto) WithPlatformOutOfMemory(F&& allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(msg::OutOfMemory);
  } catch (const std::length_error&) {
    throw EOutOfMemory(msg::OutOfMemory);
  }
}

// Runs step() and returns what it returns. An error that the C++ library raised
// rather than the platform leaves as the platform's: a lack of memory as
// EOutOfMemory (WithPlatformOutOfMemory), any other as the exception that
// failed(reason) returns, the step's own error, with the system's text for a
// std::system_error and the library's text for the rest as the reason. The
// platform's own errors pass unchanged.
template <class F, class G>
decltype(auto) WithPlatformErrors(F&& step, G&& failed) {
  try {
    return WithPlatformOutOfMemory(std::forward<F>(step));
  } catch (const Exception&) {
    throw;
  } catch (const std::system_error& error) {
    throw failed(error.code().message());
  } catch (const std::exception& error) {
    throw failed(std::string(error.what()));
  }
}

// The system's text for an errno value, as the messages quote it.
std::string SysErrorMessage(int error);
