/*
 * Draws a frameless tool button by hand. ShownPicture picks the pixmap for the current state.
 * paintEvent either centers it or places it at the left margin ahead of the caption. sizeHint uses
 * the same margins around the normal picture and the caption. Hover enter and leave request a
 * repaint, so the hover picture follows the pointer.
 */
#include "platform/qt/image_button.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int Margin = 4;   // between the edge and the picture, in pixels
constexpr int Spacing = 4;  // between the picture and the caption
}  // namespace

TImageButton::TImageButton(const QString& name, QWidget* parent) : QToolButton(parent) {
  setObjectName(name);
  setAutoRaise(true);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::TabFocus);
}

void TImageButton::SetPictures(TButtonPictures pictures) {
  pictures_ = std::move(pictures);
  update();
}

const QPixmap& TImageButton::ShownPicture() const {
  // Checked first, so a disabled button never shows its pressed or hover picture; paintEvent fades
  // it instead.
  if (!isEnabled()) return pictures_.Normal;
  if (isDown()) return pictures_.Pressed;
  if (underMouse()) return pictures_.Hover;
  return pictures_.Normal;
}

QSize TImageButton::sizeHint() const {
  // Logical size, so a high-density pixmap counts at its on-screen size. Example: a 32x32 picture
  // without a caption gives a width of 40 and a height of max(32, font height) + 8.
  QSize picture = pictures_.Normal.deviceIndependentSize().toSize();
  int width = 2 * Margin + picture.width();
  if (!text().isEmpty()) width += Spacing + fontMetrics().horizontalAdvance(text());
  return {width, std::max(picture.height(), fontMetrics().height()) + 2 * Margin};
}

bool TImageButton::event(QEvent* e) {
  if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
  return QToolButton::event(e);
}

void TImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap& picture = ShownPicture();
  const QSize size = picture.deviceIndependentSize().toSize();
  const bool captioned = !text().isEmpty();
  // Without a caption the picture is centered; with one it starts at the margin and the caption
  // follows after Spacing.
  const int x = captioned ? Margin : (width() - size.width()) / 2;
  const int y = (height() - size.height()) / 2;
  if (!picture.isNull()) {
    if (!isEnabled()) painter.setOpacity(0.4);
    painter.drawPixmap(x, y, picture);
    // Opacity is reset so the caption and the focus frame are drawn at full strength.
    painter.setOpacity(1.0);
  }
  if (captioned) {
    const QRect textRect(x + size.width() + Spacing, 0, width() - x - size.width() - Spacing, height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
