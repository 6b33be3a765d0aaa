/*
 * Checks the Mitchell filter against tabulated values on both sides of zero, its exact zero from
 * distance 2 on, and the helpers beside it: RoundUpToInt and RoundDownToInt as ceiling and floor
 * that raise EInvalidOp outside the int32 range or on NaN, and ClampChannel, which truncates
 * toward zero and then holds the result inside its bounds. Each test stands alone and none shares
 * state.
 */
#include "resample/mitchell_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/exceptions.h"
#include "resample/resampler.h"

namespace {

struct KernelSample {
  Single X;
  double Expected;
};

TEST(MitchellKernel, SampleValuesOnBothSides) {
  // The table covers the inner piece (0 to 1), the outer piece (1 to 2) and distances past the
  // reach. At 0 the value is (16/3)/6, about 0.8888889, and at 1 it is 1/18.
  const KernelSample samples[] = {{0, 0.8888889}, {0.25f, 0.7821181},  {0.5f, 0.5347222},  {0.75f, 0.2560764},
                                  {1, 0.0555556}, {1.25f, -0.0234375}, {1.5f, -0.0347222}, {1.75f, -0.0147569},
                                  {2, 0},         {2.5f, 0},           {1000, 0}};
  for (const KernelSample& s : samples) {
    EXPECT_NEAR(MitchellKernel(s.X), s.Expected, 5e-8) << "x = " << s.X;
    // Symmetry is checked with exact equality, so negative distances must give the same Single bit
    // for bit, not just a close value.
    EXPECT_EQ(MitchellKernel(-s.X), MitchellKernel(s.X)) << "x = " << s.X;
  }
  // At the joins the single-precision store gives exactly these values.
  EXPECT_EQ(MitchellKernel(0), static_cast<Single>(static_cast<Single>(16.0L / 3) / 6.0L));
  // -0.0234375 is -3/128, exactly representable, which is why an exact comparison is possible
  // here.
  EXPECT_EQ(MitchellKernel(1.25f), -0.0234375f);
}

TEST(MitchellKernel, JustBelowTheReachIsATinyNegativeNumber) {
  // The outer piece approaches zero from below, so 1.999 yields a small negative weight, while
  // exactly 2 is already zero.
  const Single w = MitchellKernel(1.999f);
  EXPECT_LT(w, 0);
  EXPECT_GT(w, -1e-5);
  EXPECT_EQ(MitchellKernel(2), 0);
  EXPECT_EQ(MitchellKernel(-2), 0);
}

struct RoundCase {
  Extended Value;
  int32_t Up, Down;
};

TEST(ResampleHelpers, RoundUpAndDownAreCeilingAndFloor) {
  // 2147483646.5 rounds up to 2147483647, the largest int32, so it is still in range; 1e-30 shows
  // that any positive fraction rounds up to 1.
  const RoundCase cases[] = {{0, 0, 0},        {2, 2, 2},
                             {-2, -2, -2},     {2.25L, 3, 2},
                             {-2.25L, -2, -3}, {0.5L, 1, 0},
                             {-0.5L, 0, -1},   {1e-30L, 1, 0},
                             {-1e-30L, 0, -1}, {2147483646.5L, 2147483647, 2147483646}};
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundUpToInt(c.Value), c.Up) << static_cast<double>(c.Value);
    EXPECT_EQ(RoundDownToInt(c.Value), c.Down) << static_cast<double>(c.Value);
  }
}

TEST(ResampleHelpers, RoundingOutsideTheIntegerRangeIsAnInvalidOperation) {
  // 3e9 lies above the int32 maximum, and the floor of -2147483648.5 is -2147483649, one below the
  // minimum. Exactly -2147483648 is still accepted.
  EXPECT_THROW(RoundUpToInt(3e9L), EInvalidOp);
  EXPECT_THROW(RoundDownToInt(-2147483648.5L), EInvalidOp);
  EXPECT_THROW(RoundDownToInt(NAN), EInvalidOp);
  EXPECT_EQ(RoundDownToInt(-2147483648.0L), -2147483647 - 1);
}

struct ClampCase {
  double Value;
  int32_t Low, High, Expected;
};

TEST(ResampleHelpers, ClampChannelTruncatesInsideTheBounds) {
  // 254.99 gives 254 and 19.99 gives 19, which shows truncation rather than rounding; -0.001 and
  // 1e300 end at the low and high bounds.
  const ClampCase cases[] = {{254.99, 0, 255, 254}, {255, 0, 255, 255},  {255.5, 0, 255, 255}, {1e300, 0, 255, 255},
                             {17.9, 0, 255, 17},    {0, 0, 255, 0},      {-0.001, 0, 255, 0},  {-300, 0, 255, 0},
                             {5, 10, 20, 10},       {19.99, 10, 20, 19}, {25, 10, 20, 20}};
  for (const ClampCase& c : cases) EXPECT_EQ(ClampChannel(c.Value, c.Low, c.High), c.Expected) << c.Value;
  EXPECT_THROW(ClampChannel(NAN, 0, 255), EInvalidOp);
}

}  // namespace
