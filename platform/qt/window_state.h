#pragma once
// Reads and applies a top-level window's placement as plain numbers: its normal
// (restored) client rectangle and its state (0 normal, 1 minimized, 2 maximized).

class QWidget;

struct TWindowPlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int State = 0;
};

// The normal bounds also while the window is minimized or maximized.
TWindowPlacement ReadWindowPlacement(const QWidget& window);
// Places the window at the bounds in the normal state; the bounds are not fitted to any screen.
void ApplyNormalPlacement(QWidget& window, const TWindowPlacement& placement);
