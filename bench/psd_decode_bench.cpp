// Decoding of 6000 x 4000 Photoshop documents into the bitmap, in MB (10^6 bytes)
// of 24-bit bitmap per second, one thread. With --write-documents=DIR it writes the
// documents for bench/compare_psd_decode.sh; with --decode=FILE it decodes one file
// once, for peak-memory measurements.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/pictures.h"
#include "support/psd_document.h"

namespace {

constexpr uint32_t DocumentWidth = 6000;
constexpr uint32_t DocumentHeight = 4000;

Bytes MakeBenchDocument(uint16_t depth, uint16_t compression) {
  PsdDocument d;
  d.Mode = 3;
  d.Channels = 3;
  d.Depth = depth;
  d.Width = DocumentWidth;
  d.Height = DocumentHeight;
  d.Compression = compression;
  for (size_t c = 0; c < 3; ++c)
    d.Planes.push_back(MakePlane(DocumentWidth, DocumentHeight, depth, [c, depth](uint32_t x, uint32_t y) {
      return test_pictures::PhotographicSample(c, x, y, DocumentWidth, DocumentHeight, depth);
    }));
  return d.Build();
}

const Bytes& Document(uint16_t depth, uint16_t compression) {
  // The three documents are built on first call and kept for the process. Depth 16 always returns
  // the 16-bit PackBits one whatever the compression, and any 8-bit compression other than 1
  // returns the raw one.
  static Bytes rle8 = MakeBenchDocument(8, 1), raw8 = MakeBenchDocument(8, 0), rle16 = MakeBenchDocument(16, 1);
  return depth == 16 ? rle16 : compression == 1 ? rle8 : raw8;
}

void Decode(benchmark::State& state, uint16_t depth, uint16_t compression) {
  const Bytes& doc = Document(depth, compression);
  // One stream is reused and rewound each iteration, keeping its setup out of the timing.
  TMemoryStream stream(doc);
  TPSDGraphic reader;
  for (auto _ : state) {
    stream.SetPosition(0);
    reader.ReadFromStream(stream);
    // Using a byte of the last row keeps the decode from being optimised away.
    benchmark::DoNotOptimize(reader.ScanLine(DocumentHeight - 1)[0]);
  }
  // Counts the 24-bit output at 3 bytes a pixel: 3 x 6000 x 4000 = 72 MB per decode, whatever the
  // document's depth or compression.
  const double bitmapBytes = 3.0 * DocumentWidth * DocumentHeight;
  state.counters["bitmap_MB/s"] =
      benchmark::Counter(bitmapBytes * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  // The encoded size, so raw and PackBits rates can be set against how much input each reads.
  state.counters["document_MB"] = static_cast<double>(doc.size()) / 1e6;
}

void BM_Rgb8PackBits(benchmark::State& state) { Decode(state, 8, 1); }
void BM_Rgb8Raw(benchmark::State& state) { Decode(state, 8, 0); }
void BM_Rgb16PackBits(benchmark::State& state) { Decode(state, 16, 1); }
BENCHMARK(BM_Rgb8PackBits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rgb8Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rgb16PackBits)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int WriteDocuments(const std::string& dir) {
  const std::pair<const char*, const Bytes*> docs[] = {{"rgb8_packbits.psd", &Document(8, 1)},
                                                       {"rgb8_raw.psd", &Document(8, 0)},
                                                       {"rgb16_packbits.psd", &Document(16, 1)}};
  for (const auto& [name, bytes] : docs) {
    TFileStream f(dir + "/" + name, fmCreate);
    f.WriteBuffer(bytes->data(), bytes->size());
  }
  return 0;
}

int DecodeOnce(const std::string& file) {
  TFileStream stream(file, fmOpenRead | fmShareDenyWrite);
  TPSDGraphic reader;
  reader.ReadFromStream(stream);
  std::printf("%s: %d x %d\n", file.c_str(), reader.Width(), reader.Height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (int i = 1; i < argc; ++i) {
      // Either flag, anywhere among the arguments, runs its task and exits before the benchmark
      // library parses them; the first found wins. The lengths 18 and 9 are those of the prefixes
      // including "=".
      if (std::strncmp(argv[i], "--write-documents=", 18) == 0) return WriteDocuments(argv[i] + 18);
      if (std::strncmp(argv[i], "--decode=", 9) == 0) return DecodeOnce(argv[i] + 9);
    }
  } catch (const Exception& e) {
    // A platform exception from writing or decoding prints its message and exits with 1.
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    return 1;
  }
  // Without either flag the process is an ordinary benchmark binary.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
