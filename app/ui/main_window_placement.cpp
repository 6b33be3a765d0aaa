// The main window's placement: restored once at the first showing, written when
// the window goes at the end. Left and Top are the frame's corner (as move()
// takes it); Width and Height are the client size, because this platform knows
// the frame's size only after the window manager has shown it, and a frame size
// restored as client size would grow the window at every start.

#include <QWindow>

#include "app/ui/main_window.h"
#include "app/window_placement.h"

void TFrUtama::RestorePlacement() {
  const TWindowPlacement current{x(), y(), width(), height(), WindowStateNormal};
  const TWindowPlacement p = RestoredPlacement(current, ReadStoredPlacement());
  setWindowState(Qt::WindowNoState);
  move(p.Left, p.Top);
  resize(p.Width, p.Height);
}

void TFrUtama::SavePlacement() {
  const Qt::WindowStates states = windowState();
  const bool minimized = states & Qt::WindowMinimized;
  const bool maximized = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
  QRect client = geometry();
  QPoint corner = pos();
  if ((minimized || maximized) && normalGeometry().isValid()) {
    // normalGeometry() is the client rectangle; its frame corner lies by the frame's offset.
    client = normalGeometry();
    corner = client.topLeft() - (geometry().topLeft() - pos());
  }
  const int32_t state = minimized ? WindowStateMinimized : maximized ? WindowStateMaximized : WindowStateNormal;
  const TRect bounds = Rect(corner.x(), corner.y(), corner.x() + client.width(), corner.y() + client.height());
  WriteStoredPlacement(PlacementToSave(bounds, state, minimized));
}
