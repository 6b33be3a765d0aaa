// Feeds arbitrary bytes to the Photoshop reader. Run with the seed corpus in
// fuzz/corpus/psd, e.g.
//   build/fuzz/fuzz/psd_read_fuzzer -rss_limit_mb=2048 -malloc_limit_mb=256 fuzz/corpus/psd

#include <cstddef>
#include <cstdint>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, size);
  TPSDGraphic reader;
  try {
    reader.ReadFromStream(stream);
    // Touch every row of what was loaded.
    unsigned sum = 0;
    if (reader.Width() > 0)
      for (int32_t y = 0; y < reader.Height(); ++y) sum += reader.ScanLine(y)[0];
    (void)sum;
  } catch (const Exception&) {
  }
  return 0;
}
