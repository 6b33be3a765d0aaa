#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A gtest parameter name from a case's readable name: letters and digits kept, the
// rest turned into underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string out;
  for (char ch : info.param.name) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}
