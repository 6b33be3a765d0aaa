/*
 * Draws labels as plain text with a soft dark drop shadow; the link label fades its text from the
 * shown colour to the hover colour on entering, snaps back to its own colour on leaving, and emits
 * clicked on a left release inside it.
 */
#include "platform/qt/shadow_label.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

TShadowLabel::TShadowLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(name);
  // Markup in the text shows as typed.
  setTextFormat(Qt::PlainText);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(1, 1);
  shadow->setBlurRadius(3);
  shadow->setColor(QColor(0, 0, 0, 70));
  setGraphicsEffect(shadow);
}

void TShadowLabel::SetTextColor(QColor color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
}

TLinkLabel::TLinkLabel(const QString& name, const QString& text, QColor color, QColor hoverColor, int fadeMs,
                       QWidget* parent)
    : TShadowLabel(name, text, parent), color_(color), hoverColor_(hoverColor) {
  setCursor(Qt::PointingHandCursor);
  SetTextColor(color);
  fade_.setDuration(fadeMs);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { ShowColor(v.value<QColor>()); });
}

void TLinkLabel::ShowColor(const QColor& color) {
  SetTextColor(color);
  update();
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  fade_.stop();
  fade_.setStartValue(palette().color(QPalette::WindowText));
  fade_.setEndValue(hoverColor_);
  fade_.start();
  TShadowLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  // Stopping the fade first keeps a later frame from painting the hover colour over the normal one
  // set below.
  fade_.stop();
  QFont f = font();
  f.setUnderline(false);
  setFont(f);
  ShowColor(color_);
  TShadowLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the label, after dragging away, is not a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  TShadowLabel::mouseReleaseEvent(event);
}
