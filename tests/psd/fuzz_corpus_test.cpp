// Replays the fuzzers' seed corpus and every input they once failed on: each must
// load or raise the system's exception, nothing else, and the streamed decoding
// must agree with the one-call decoding on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/decode_paths.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"

namespace {

const std::filesystem::path Corpus = std::filesystem::path(VANTRELL_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PsdFuzzCorpus, EveryInputLoadsOrRaises) {
  const std::filesystem::path corpus = Corpus / "psd";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::vector<uint8_t> bytes = ReadFile(entry.path());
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

TEST(PsdFuzzCorpus, StreamedAndOneCallDecodingAgree) {
  size_t files = 0;
  for (const char* folder : {"psd", "regressions"}) {
    if (!std::filesystem::is_directory(Corpus / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus / folder)) {
      if (!entry.is_regular_file()) continue;
      std::vector<uint8_t> bytes = ReadFile(entry.path());
      EXPECT_EQ(decodepaths::Compare(bytes.data(), bytes.size()), "") << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
