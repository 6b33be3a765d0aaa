// Replays the fuzzers' seed corpus and every input they once stopped on: each must
// load or raise the system's exception, nothing else; each regression input,
// through the fuzz target's own path, must still give the outcome of its case; and
// the streamed decoding must agree with the one-call decoding on every input.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/decode_paths.h"
#include "fuzz/psd_read_target.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/files.h"
#include "support/psd_document.h"

namespace {

const std::filesystem::path corpus = std::filesystem::path(VANTRELL_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "psd";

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

// Zero width and a height near two billion: the rows hold no pixel and are not
// walked (they once kept the loader busy for minutes); whatever depth the header
// declares, such a document loads empty.
const Regression kRegressions[] = {
    {"regression-1cd95c95dd0b-zero-width-tall", "loaded 0 x 738197505"},
    {"regression-3d9e80eb91fc-zero-width-tall", "loaded 0 x 1073742336"},
    {"regression-403cb9babb5c-zero-width-tall", "loaded 0 x 1392508931"},
    {"regression-530591cce72d-zero-width-tall", "loaded 0 x 117440515"},
    {"regression-673df85935b7-zero-width-tall", "loaded 0 x 1224736768"},
    {"regression-72828236bf80-zero-width-tall", "loaded 0 x 1392508931"},
    {"regression-75006ce99f3f-zero-width-tall", "loaded 0 x 117441024"},
    {"regression-7ad2eec41f3d-zero-width-tall", "loaded 0 x 141819909"},
};

TEST(PsdFuzzRegressions, EachGivesTheOutcomeOfItsCase) {
  for (const Regression& r : kRegressions) {
    const std::vector<uint8_t> bytes = ReadBytes(corpus / r.file);
    ASSERT_FALSE(bytes.empty()) << r.file << " is missing";
    EXPECT_EQ(ReadPsdInput(bytes.data(), bytes.size()), r.outcome) << r.file;
  }
}

TEST(PsdFuzzRegressions, EveryRegressionInputHasARow) {
  std::set<std::string> listed;
  for (const Regression& r : kRegressions) listed.insert(r.file);
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("regression-")) {
      EXPECT_TRUE(listed.count(name)) << name << " has no row in kRegressions";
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
      const std::vector<uint8_t> bytes = ReadBytes(entry.path());
      EXPECT_EQ(decodepaths::Compare(bytes.data(), bytes.size()), "") << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
