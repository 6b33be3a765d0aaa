/*
 * Builds style-sheet colour and gradient text from QColor values; alpha is dropped.
 */
#include "platform/qt/style_sheet.h"

QString StyleColor(QColor color) {
  return QString("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString StyleGradient(QColor from, QColor to, Qt::Orientation orientation) {
  // Vertical runs top to bottom, otherwise left to right.
  const char* axis = orientation == Qt::Vertical ? "x1:0, y1:0, x2:0, y2:1" : "x1:0, y1:0, x2:1, y2:0";
  return QString("qlineargradient(%1, stop:0 %2, stop:1 %3)").arg(axis, StyleColor(from), StyleColor(to));
}
