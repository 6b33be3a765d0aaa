// Feeds arbitrary bytes to the Photoshop reader. Run with the seed corpus in
// fuzz/corpus/psd, e.g.
//   build/fuzz/fuzz/psd_read_fuzzer -rss_limit_mb=2048 -malloc_limit_mb=256 fuzz/corpus/psd
// An input it stops on becomes a regression: see tests/psd/fuzz_corpus_test.cpp.

#include <cstddef>
#include <cstdint>

#include "fuzz/psd_read_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadPsdInput(data, size);
  return 0;
}
