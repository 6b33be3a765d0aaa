/*
 * Reads and writes the five placement values under one registry key and converts between stored
 * values and the window's numbers. A value that is not found stays empty, so RestoredPlacement
 * keeps the current value for it. NormalBounds turns a placement into a rectangle; PlacementToSave
 * builds a placement from a rectangle and a state.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <climits>

#include "platform/registry.h"

TStoredPlacement ReadStoredPlacement(const std::string& key) {
  TStoredPlacement stored;
  TRegistry registry;
  // Missing key: every field stays empty, and RestoredPlacement then returns the current bounds
  // unchanged.
  if (!registry.OpenKey(key, false)) return stored;
  stored.Left = registry.ReadInteger("Left");
  stored.Top = registry.ReadInteger("Top");
  stored.Width = registry.ReadInteger("Width");
  stored.Height = registry.ReadInteger("Height");
  stored.State = registry.ReadInteger("State");
  return stored;
}

bool WriteStoredPlacement(const TWindowPlacement& placement, const std::string& key) {
  TRegistry registry;
  if (!registry.OpenKey(key, true)) return false;
  registry.WriteInteger("Left", placement.Left);
  registry.WriteInteger("Top", placement.Top);
  registry.WriteInteger("Width", placement.Width);
  registry.WriteInteger("Height", placement.Height);
  registry.WriteInteger("State", placement.State);
  return true;
}

TWindowPlacement RestoredPlacement(const TWindowPlacement& current, const TStoredPlacement& stored) {
  TWindowPlacement result = current;
  // Example: a stored Left of 100 and no stored Width give Left 100 and keep the current Width of
  // 800.
  result.Left = stored.Left.value_or(current.Left);
  result.Top = stored.Top.value_or(current.Top);
  result.Width = stored.Width.value_or(current.Width);
  result.Height = stored.Height.value_or(current.Height);
  result.State = WindowStateNormal;
  return result;
}

namespace {

// Stored numbers come from a file: their sum must not overflow.
int32_t SaturatedSum(int32_t a, int32_t b) {
  // Widening to 64 bits first: Left 2147483000 plus Width 1000 would pass INT32_MAX, so the sum is
  // clamped to 2147483647.
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

TRect NormalBounds(const TWindowPlacement& placement) {
  return Rect(placement.Left, placement.Top, SaturatedSum(placement.Left, placement.Width),
              SaturatedSum(placement.Top, placement.Height));
}

TWindowPlacement PlacementToSave(const TRect& normalBounds, int32_t windowState, bool applicationMinimized) {
  // The application's minimized state wins, so the window is stored with State 1 even when its own
  // state is 2.
  return {normalBounds.Left, normalBounds.Top, normalBounds.Width(), normalBounds.Height(),
          applicationMinimized ? WindowStateMinimized : windowState};
}
