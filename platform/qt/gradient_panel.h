#pragma once
// TJqPanel: a plain panel filled with a top-to-bottom gradient, optionally with a
// one-pixel line along its bottom edge.

#include <QColor>
#include <QWidget>
#include <optional>

class TJqPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TJqPanel(QWidget* parent = nullptr);

  void SetGradient(const QColor& top, const QColor& bottom);
  void SetBottomLine(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor top_{195, 195, 195};
  QColor bottom_{195, 195, 195};
  std::optional<QColor> line_;
};
