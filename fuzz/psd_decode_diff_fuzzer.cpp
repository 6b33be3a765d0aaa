// Differential target: the reader's streamed decoding against the one-call
// decoding of all the data; any difference in picture or error aborts. Run with
// the seed corpus in fuzz/corpus/psd, e.g.
//   build/fuzz/fuzz/psd_decode_diff_fuzzer -rss_limit_mb=2048 -malloc_limit_mb=256 work/ fuzz/corpus/psd
// and copy what it finds into fuzz/corpus/regressions.

#include <cstdio>
#include <cstdlib>

#include "fuzz/decode_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string difference = decodepaths::Compare(data, size);
  if (!difference.empty()) {
    std::fprintf(stderr, "decodings differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
