// The main window's placement: restored once at the first showing, written when
// the window goes at the end. The stored bounds are the client rectangle: this
// platform knows the frame only after the window manager has shown the window,
// and restoring a frame rectangle as a client one would move or grow the window
// at every start.

#include "app/ui/main_window.h"
#include "app/window_placement.h"

void TFrUtama::RestorePlacement() {
  const QRect client = geometry();
  const TWindowPlacement current{client.x(), client.y(), client.width(), client.height(), WindowStateNormal};
  const TWindowPlacement p = RestoredPlacement(current, ReadStoredPlacement());
  setWindowState(Qt::WindowNoState);
  setGeometry(p.Left, p.Top, p.Width, p.Height);
}

void TFrUtama::SavePlacement() {
  const Qt::WindowStates states = windowState();
  const bool minimized = states & Qt::WindowMinimized;
  const bool maximized = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
  QRect client = geometry();
  if ((minimized || maximized) && normalGeometry().isValid()) client = normalGeometry();
  const int32_t state = minimized ? WindowStateMinimized : maximized ? WindowStateMaximized : WindowStateNormal;
  const TRect bounds =
      Rect(client.left(), client.top(), client.left() + client.width(), client.top() + client.height());
  WriteStoredPlacement(PlacementToSave(bounds, state, minimized));
}
