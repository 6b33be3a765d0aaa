#pragma once
// The options' values before anything has set them: what the options page's
// controls hold when the window opens, what a missing key of options.ini leaves,
// and what a job's options start as. One definition, so that the three agree.

#include <cstdint>

inline constexpr int32_t DefaultPercentage = 75;       // edperc
inline constexpr int32_t DefaultMaxWidth = 1024;       // edmaimwd
inline constexpr int32_t DefaultMaxHeight = 768;       // edmaimht
inline constexpr const char* DefaultPrefix = "Image";  // edautopre

// The JPEG quality of the track bar tbrjpgq, which holds it within its range.
inline constexpr int32_t MinQuality = 60;
inline constexpr int32_t MaxQuality = 100;
inline constexpr int32_t DefaultQuality = 90;
