// Replays the fuzzer's seed corpus and every input it once crashed on: each must
// load or raise the system's exception, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/files.h"

namespace {

TEST(PsdFuzzCorpus, EveryInputLoadsOrRaises) {
  const std::filesystem::path corpus = std::filesystem::path(VANTRELL_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "psd";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::vector<uint8_t> bytes = ReadBytes(entry.path());
    TMemoryStream stream(bytes);
    TPSDGraphic reader;
    try {
      reader.ReadFromStream(stream);
    } catch (const Exception&) {
      EXPECT_EQ(reader.Width(), 0) << entry.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
