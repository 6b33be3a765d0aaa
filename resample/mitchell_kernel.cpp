#include "resample/mitchell_kernel.h"

#include <cmath>

namespace {
constexpr Extended SixteenThirds = 16.0L / 3.0L;
constexpr Extended MinusSevenThirds = -7.0L / 3.0L;
constexpr Extended ThirtyTwoThirds = 32.0L / 3.0L;
}  // namespace

// The terms are formed and added at extended precision in the order written;
// the numerator and the quotient are each stored as Single.
Single MitchellKernel(Single X) {
  const Single x = std::fabs(X);
  const Single t = static_cast<Single>(static_cast<Extended>(x) * x);
  const Extended xt = static_cast<Extended>(x) * t;
  Single numerator;
  if (x < 1)
    numerator = static_cast<Single>(7 * xt - 12 * static_cast<Extended>(t) + SixteenThirds);
  else if (x < 2)
    numerator = static_cast<Single>(MinusSevenThirds * xt + 12 * static_cast<Extended>(t) -
                                    20 * static_cast<Extended>(x) + ThirtyTwoThirds);
  else
    return 0;
  return static_cast<Single>(numerator / 6.0L);
}
