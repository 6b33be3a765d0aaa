// Row converters for three colour channels with optional alpha: RGB and BGR, in
// either order, 8 or 16 bits a sample on each side.

#include <utility>

#include "psd/color_manager.h"
#include "psd/row_convert_detail.h"

namespace {

using namespace rowconv;

// Every channel has a pointer that steps from pixel to pixel and a fixed offset to
// its sample: planes start at their own pointers with offset 0, the samples of an
// interleaved buffer share one pointer at offsets 0, 1, 2 samples. So no pointer ever
// passes the end of its plane or buffer.
struct TripleRow {
  const uint8_t* channel[3];  // the sources of target samples 0, 1 and 2
  size_t offset[3];
  const uint8_t* alpha;  // read only when alpha is copied
  size_t alphaOffset;
  size_t sourceStep;  // bytes from one source pixel to the next
  size_t targetStep;  // bytes from one target pixel to the next
};

template <int SourceBits, int TargetBits, bool Swap, bool Gamma, bool CopyAlpha, bool AllSelected>
void ConvertTriples(const TripleRow& row, uint8_t* target, uint32_t count, uint8_t mask, const uint8_t* gamma) {
  constexpr size_t OutBytes = Depth<TargetBits>::SampleBytes;
  const uint8_t* c0 = row.channel[0];
  const uint8_t* c1 = row.channel[1];
  const uint8_t* c2 = row.channel[2];
  const uint8_t* a = row.alpha;
  const size_t o0 = row.offset[0], o1 = row.offset[1], o2 = row.offset[2], oa = row.alphaOffset;
  const size_t step = row.sourceStep;
  auto color = [gamma](const uint8_t* p) {
    return ColorSample<SourceBits, TargetBits, Gamma>(LoadSample<SourceBits, Swap>(p), gamma);
  };
  ForEachPixel<AllSelected>(target, row.targetStep, count, mask, [&](uint8_t* t) {
    StoreSample<TargetBits>(t, color(c0 + o0));
    StoreSample<TargetBits>(t + OutBytes, color(c1 + o1));
    StoreSample<TargetBits>(t + 2 * OutBytes, color(c2 + o2));
    c0 += step;
    c1 += step;
    c2 += step;
    if constexpr (CopyAlpha) {
      StoreSample<TargetBits>(t + 3 * OutBytes,
                              AlphaSample<SourceBits, TargetBits>(LoadSample<SourceBits, Swap>(a + oa)));
      a += step;
    }
  });
}

}  // namespace

void TColorManager::ConvertChannelTriples(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask,
                                          bool reverse) const {
  const unsigned sourceBits = SourceSampleBits;
  const unsigned targetBits = TargetSampleBits;
  const bool sourceAlpha = SourceFlags.Contains(cfAlpha);
  const bool targetAlpha = TargetFlags.Contains(cfAlpha);
  const bool copyAlpha = sourceAlpha && targetAlpha;
  const bool planar = source.size() > 1;
  if ((sourceBits != 8 && sourceBits != 16) || (targetBits != 8 && targetBits != 16)) return;
  // A list too short for its layout is refused rather than read past its end.
  if (source.empty() || (planar && source.size() < (copyAlpha ? 4u : 3u))) return;

  const size_t inBytes = sourceBits / 8;
  TripleRow row{};
  if (planar) {
    for (int k = 0; k < 3; ++k) row.channel[k] = source[k];
    row.alpha = copyAlpha ? source[3] : nullptr;
    row.sourceStep = inBytes;
  } else {
    for (int k = 0; k < 3; ++k) {
      row.channel[k] = source[0];
      row.offset[k] = k * inBytes;
    }
    row.alpha = source[0];
    row.alphaOffset = 3 * inBytes;
    row.sourceStep = (sourceAlpha ? 4 : 3) * inBytes;
  }
  if (reverse) {
    std::swap(row.channel[0], row.channel[2]);
    std::swap(row.offset[0], row.offset[2]);
  }
  row.targetStep = (targetAlpha ? 4 : 3) * (targetBits / 8);

  const bool swap = SourceFlags.Contains(cfSwapBytes);
  const bool gamma = TargetFlags.Contains(cfGamma);
  const uint8_t* table = GammaLookup.data();
  WithRowLayout(sourceBits, targetBits, swap, mask, [&]<int S, int T, bool Swap, bool All>() {
    // Gamma has no effect from 16 to 16 bits: that flag is folded away there, sharing the instances.
    WithFlag(!(S == 16 && T == 16) && gamma, [&](auto gammaed) {
      WithFlag(copyAlpha, [&](auto alpha) {
        ConvertTriples<S, T, Swap, gammaed && !(S == 16 && T == 16), alpha, All>(row, target, count, mask, table);
      });
    });
  });
}

void TColorManager::RowRgbToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertChannelTriples(source, target, count, mask, true);
}

void TColorManager::RowRgbToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertChannelTriples(source, target, count, mask, false);
}

void TColorManager::RowBgrToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertChannelTriples(source, target, count, mask, false);
}

void TColorManager::RowBgrToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertChannelTriples(source, target, count, mask, true);
}
