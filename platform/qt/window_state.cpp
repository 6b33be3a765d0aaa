/*
 * Converts a widget's geometry and window state to and from TWindowPlacement.
 */
#include "platform/qt/window_state.h"

#include <QWidget>

TWindowPlacement ReadWindowPlacement(const QWidget& window) {
  const Qt::WindowStates states = window.windowState();
  const bool normal = !(states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  // Outside the normal state, normalGeometry holds the restored rectangle; an empty one falls back
  // to the current geometry.
  QRect bounds = normal ? window.geometry() : window.normalGeometry();
  if (bounds.isEmpty()) bounds = window.geometry();
  TWindowPlacement p;
  p.Left = bounds.left();
  p.Top = bounds.top();
  p.Width = bounds.width();
  p.Height = bounds.height();
  // Minimized wins: a window that is both minimized and maximized reports 1.
  p.State = (states & Qt::WindowMinimized) ? 1 : (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
  return p;
}

void ApplyNormalPlacement(QWidget& window, const TWindowPlacement& placement) {
  window.setWindowState(Qt::WindowNoState);
  window.setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
}
