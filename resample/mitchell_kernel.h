#pragma once
// The Mitchell-Netravali cubic with B = C = 1/3; exactly 0 from a distance of 2 on.

#include "platform/numeric.h"

Single MitchellKernel(Single X);

// Distance in kernel units from which MitchellKernel returns exactly 0.
inline constexpr Single MitchellReach = 2.0f;
