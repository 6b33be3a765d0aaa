/*
 * Sets up a 0 to 100 bar whose style sheet is scoped to its object name and paints the chunk as a
 * gradient; SetPercent clamps each value and repaints at once.
 */
#include "platform/qt/progress_bar.h"

#include <algorithm>

#include "platform/qt/style_sheet.h"

TGradientProgressBar::TGradientProgressBar(const QString& name, QColor from, QColor to, QWidget* parent)
    : QProgressBar(parent) {
  setObjectName(name);
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setFormat("%p%");
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QString("QProgressBar#%1 { border: 1px solid rgb(145, 145, 145); background: rgb(235, 235, 235);"
                        " color: black; text-align: center; }"
                        "QProgressBar#%1::chunk { background: %2; }")
                    .arg(name, StyleGradient(from, to)));
}

void TGradientProgressBar::SetPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // For example, 150 clamps to 100, so a bar already at 100 is left untouched.
  if (percent == value()) return;
  setValue(percent);
  if (isVisible()) repaint();
}
