#pragma once
// The control pack's progress bar: a gradient bar with its percentage written on
// it, repainted at once whenever the percentage changes.

#include <QColor>
#include <QProgressBar>

class TGradientProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  TGradientProgressBar(const QString& name, QColor from, QColor to, QWidget* parent = nullptr);

  int Percent() const { return value(); }
  // Clamped to 0 .. 100; repaints without waiting for the event loop.
  void SetPercent(int percent);
};
