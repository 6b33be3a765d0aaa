#pragma once
// The control pack's anti-aliased labels: text with a soft shadow one pixel to the
// right and below; the link label also turns red and underlined under the pointer,
// fading in, and reports clicks.

#include <QLabel>
#include <QVariantAnimation>

class TShadowLabel : public QLabel {
  Q_OBJECT

 public:
  TShadowLabel(const QString& name, const QString& text, QWidget* parent = nullptr);
  void SetTextColor(QColor color);
};

class TLinkLabel : public TShadowLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString& name, const QString& text, QColor color, QColor hoverColor, int fadeMs,
             QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowColor(const QColor& color);

  QColor color_, hoverColor_;
  QVariantAnimation fade_;
};
