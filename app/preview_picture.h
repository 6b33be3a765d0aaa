#pragma once
// The picture the preview draws: a graphic brought to the size of its drawn
// rectangle without a full-size copy, so that a document that barely fits in
// memory once can still be previewed.

#include <cstdint>

#include "platform/bitmap.h"

// The graphic at width x height as a 24-bit bitmap (empty for a side below 1).
// A reduction averages the source pixels that fall on each target pixel,
// reading the source one row at a time; an enlargement, which only a small
// picture gets, interpolates between the nearest four source pixels.
TBitmap PreviewPicture(const TGraphic& graphic, int32_t width, int32_t height);
