/*
 * Paints the panel on each update: a single flat fill when both colors match, otherwise a vertical
 * linear gradient from the top edge to the bottom edge, then the optional one-pixel line over the
 * last row. Each setter stores its color and requests a repaint.
 */
#include "platform/qt/gradient_panel.h"

#include <QLinearGradient>
#include <QPainter>

TJqPanel::TJqPanel(QWidget* parent) : QWidget(parent) {}

void TJqPanel::SetGradient(const QColor& top, const QColor& bottom) {
  top_ = top;
  bottom_ = bottom;
  update();
}

void TJqPanel::SetBottomLine(const QColor& color) {
  line_ = color;
  update();
}

void TJqPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (top_ == bottom_) {
    painter.fillRect(rect(), top_);
  } else {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    painter.fillRect(rect(), gradient);
  }
  if (line_) painter.fillRect(0, height() - 1, width(), 1, *line_);
}
