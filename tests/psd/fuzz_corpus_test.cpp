// Replays the fuzzers' seed corpus and every input they once failed on: each must
// load or raise the system's exception, nothing else; the streamed decoding must
// agree with the one-call decoding on it; and each regression input, through the
// read target's own path, must still give the outcome of its case.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/psd_read_target.h"
#include "fuzz/decode_paths.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/files.h"
#include "support/psd_document.h"

namespace {

const std::filesystem::path Corpus = std::filesystem::path(VANTRELL_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";
const std::filesystem::path corpus = Corpus / "psd";

TEST(PsdFuzzCorpus, EveryInputLoadsOrRaises) {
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

// Each input the fuzzer stopped on, with what ReadPsdInput must give for it now:
// the error's text or the size that loads. A new regression input needs a row.
struct Regression {
  const char* file;
  const char* outcome;
};

const char* const FormatError = "Cannot load image. Invalid or unexpected PSD or PDD image format.";

// Zero width and a height of up to two billion rows, which once kept the loader
// busy for minutes: a document of no area is refused before any row is walked.
const Regression Regressions[] = {
    {"regression-1cd95c95dd0b-zero-width-tall", FormatError}, {"regression-3d9e80eb91fc-zero-width-tall", FormatError},
    {"regression-403cb9babb5c-zero-width-tall", FormatError}, {"regression-530591cce72d-zero-width-tall", FormatError},
    {"regression-673df85935b7-zero-width-tall", FormatError}, {"regression-72828236bf80-zero-width-tall", FormatError},
    {"regression-75006ce99f3f-zero-width-tall", FormatError}, {"regression-7ad2eec41f3d-zero-width-tall", FormatError},
};

TEST(PsdFuzzRegressions, EachGivesTheOutcomeOfItsCase) {
  for (const Regression& r : Regressions) {
    const std::vector<uint8_t> bytes = ReadBytes(corpus / r.file);
    ASSERT_FALSE(bytes.empty()) << r.file << " is missing";
    EXPECT_EQ(ReadPsdInput(bytes.data(), bytes.size()), r.outcome) << r.file;
  }
}

TEST(PsdFuzzRegressions, EveryRegressionInputHasARow) {
  std::set<std::string> listed;
  for (const Regression& r : Regressions) listed.insert(r.file);
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("regression-")) {
      EXPECT_TRUE(listed.count(name)) << name << " has no row in Regressions";
    }
  }
}

// The fuzz target's path reports what the reader raises, word for word.
TEST(PsdFuzzRegressions, TheTargetsPathGivesTheReadersMessages) {
  const Bytes truncated = Bytes{'8', 'B', 'P', 'S', 0, 1};
  EXPECT_EQ(ReadPsdInput(truncated.data(), truncated.size()), "Stream read error");
  const Bytes doc = MakeDocument(3, 3, 8, 4, 2, 1).Build();
  EXPECT_EQ(ReadPsdInput(doc.data(), doc.size()), "loaded 4 x 2");
}

TEST(PsdFuzzCorpus, StreamedAndOneCallDecodingAgree) {
  size_t files = 0;
  for (const char* folder : {"psd", "regressions"}) {
    const std::filesystem::path dir = corpus.parent_path() / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::vector<uint8_t> bytes = ReadBytes(entry.path());
      EXPECT_EQ(decodepaths::Compare(bytes.data(), bytes.size()), "") << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
