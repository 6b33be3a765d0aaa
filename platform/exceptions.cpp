#include "platform/exceptions.h"

#include <cstring>

std::string SysErrorMessage(int error) {
  char buffer[256];
  // GNU strerror_r returns the text, possibly not in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : "";
}
