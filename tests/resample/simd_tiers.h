#pragma once
// Runs resampler tests once per instruction-set tier of the fast passes. A tier
// this processor lacks is skipped with the reason, so that a run on an older
// processor says what it did not cover.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "resample/filter_passes.h"

namespace simd_tiers {

using resample_detail::TSimdTier;

inline const auto All = ::testing::Values(TSimdTier::Portable, TSimdTier::Avx2, TSimdTier::Avx512);

inline std::string Name(TSimdTier tier) {
  switch (tier) {
    case TSimdTier::Portable: return "Portable";
    case TSimdTier::Avx2: return "Avx2";
    case TSimdTier::Avx512: return "Avx512";
  }
  return "Unknown";
}

// The tier whose code runs, by the namespace that the vertical pass in use was
// compiled in. Every tier gives the same bytes, so the output cannot tell.
inline std::string RunningTier() {
  using namespace resample_detail;
  TFilterColumns* running = ActiveFilterColumns();
  if (running == &portable::FilterColumns) return Name(TSimdTier::Portable);
  if (running == &avx2::FilterColumns) return Name(TSimdTier::Avx2);
  if (running == &avx512::FilterColumns) return Name(TSimdTier::Avx512);
  return "no tier's";
}

inline const char* Instructions(TSimdTier tier) {
  return tier == TSimdTier::Avx512 ? "AVX-512 (F, BW, VL, DQ, VBMI) with FMA" : "AVX2 with FMA";
}

// The passes run at one tier while the object lives.
class TTierScope {
 public:
  // False when the processor lacks the tier; then nothing changes.
  bool Enter(TSimdTier tier) {
    if (resample_detail::ProcessorTier() < tier) return false;
    previous_ = resample_detail::UseTier(tier);
    return true;
  }
  ~TTierScope() {
    if (previous_) resample_detail::UseTier(*previous_);
  }

 private:
  std::optional<TSimdTier> previous_;
};

}  // namespace simd_tiers

namespace resample_detail {
inline void PrintTo(TSimdTier tier, std::ostream* os) { *os << simd_tiers::Name(tier); }
}  // namespace resample_detail

// In a test body or SetUp: run at `tier` while `scope` lives, or skip the test.
#define VANTRELL_ENTER_TIER_OR_SKIP(scope, tier)                                              \
  if ((scope).Enter(tier)) {                                                                  \
  } else                                                                                      \
    GTEST_SKIP() << "this processor has no " << simd_tiers::Instructions(tier) << ", so the " \
                 << simd_tiers::Name(tier) << " passes are not tested here"
