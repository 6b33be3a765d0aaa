/*
 * Draws every button glyph and the program icon with QPainter vector shapes rather than image
 * files. Draw lays out each glyph on a 24-unit square from shared shapes (Page, Folder, Badge,
 * Cross) that take a TLook, so one geometry yields the normal, pressed and hover variants, and
 * Tint and Shade carry the look into colours and gradients. Picture prepares a transparent pixmap
 * at the screen's pixel ratio and scales the 24-unit drawing to the requested size; GlyphPictures
 * and GlyphIcon wrap it. ProgramPicture works the same way on a 32-unit grid.
 */
#include "app/ui/button_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
// The three states an image button shows; Normal leaves colours unchanged.
enum class TLook { Normal, Pressed, Hover };

// Lighter under the pointer, darker when pressed.
QColor Tint(QColor c, TLook look) {
  switch (look) {
    case TLook::Hover: return c.lighter(125);
    case TLook::Pressed: return c.darker(125);
    default: return c;
  }
}

// A vertical gradient from a lighter to a darker shade of c between the y coordinates top and
// bottom, both ends tinted by the look; shapes drawn lower pass their own range so their gradient
// spans their own height.
QLinearGradient Shade(QColor c, TLook look, qreal top = 2, qreal bottom = 22) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, Tint(c.lighter(135), look));
  g.setColorAt(1, Tint(c.darker(115), look));
  return g;
}

// A page with a folded top-right corner, 14 units wide and 20 tall from (x, y); the two extra
// lines draw the fold's crease.
void Page(QPainter& p, TLook look, qreal x = 5, qreal y = 2) {
  QPainterPath page;
  page.moveTo(x, y);
  page.lineTo(x + 9, y);
  page.lineTo(x + 14, y + 5);
  page.lineTo(x + 14, y + 20);
  page.lineTo(x, y + 20);
  page.closeSubpath();
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Shade(QColor(245, 245, 245), look));
  p.drawPath(page);
  p.drawLine(QPointF(x + 9, y), QPointF(x + 9, y + 5));
  p.drawLine(QPointF(x + 9, y + 5), QPointF(x + 14, y + 5));
}

// The back of the folder with its tab, then a front flap: a rectangle when closed, or a slanted
// shape reaching to x 23 when open.
void Folder(QPainter& p, TLook look, bool open = false) {
  QPainterPath back;
  back.moveTo(2, 5);
  back.lineTo(9, 5);
  back.lineTo(11, 7);
  back.lineTo(21, 7);
  back.lineTo(21, 20);
  back.lineTo(2, 20);
  back.closeSubpath();
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(Shade(QColor(240, 190, 70), look));
  p.drawPath(back);
  QPainterPath front;
  if (open) {
    front.moveTo(5, 11);
    front.lineTo(23, 11);
    front.lineTo(20, 20);
    front.lineTo(2, 20);
  } else {
    front.addRect(2, 10, 19, 10);
  }
  // addRect already closes its subpath; for the open flap this joins the last point back to (5,
  // 11).
  front.closeSubpath();
  p.setBrush(Shade(QColor(250, 210, 100), look, 10, 20));
  p.drawPath(front);
}

// A round badge in the lower-right corner with a white minus, turned into a plus by the vertical
// stroke when plus is true.
void Badge(QPainter& p, TLook look, QColor color, bool plus) {
  p.setPen(QPen(color.darker(140), 1));
  p.setBrush(Shade(color, look, 11, 23));
  p.drawEllipse(QRectF(12, 11, 11, 11));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14.8, 16.5), QPointF(20.2, 16.5));
  if (plus) p.drawLine(QPointF(17.5, 13.8), QPointF(17.5, 19.2));
}

void Cross(QPainter& p, TLook look, QRectF r, qreal width) {
  p.setPen(QPen(Tint(QColor(200, 40, 40), look), width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void Draw(QPainter& p, TGlyph glyph, TLook look) {
  const QColor blue(50, 120, 200), green(60, 160, 70), grey(110, 110, 110);
  switch (glyph) {
    case TGlyph::List:
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 4; ++i) {
        p.setBrush(Shade(blue, look));
        p.drawEllipse(QRectF(2, 3.5 + 5 * i, 3.5, 3.5));
        p.setBrush(Tint(grey, look));
        p.drawRoundedRect(QRectF(7.5, 4 + 5 * i, 14, 2.5), 1, 1);
      }
      break;
    case TGlyph::Convert: {
      Page(p, look, 1, 1);
      p.setPen(QPen(Tint(green, look), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(9, 15), QPointF(20, 15));
      p.drawLine(QPointF(16, 11), QPointF(20.5, 15));
      p.drawLine(QPointF(16, 19), QPointF(20.5, 15));
      break;
    }
    case TGlyph::Exit: {
      p.setPen(QPen(Tint(QColor(190, 50, 40), look), 2.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt arc angles are in sixteenths of a degree: the arc starts at 120 degrees and runs 300,
      // leaving a 60-degree gap at the top where the vertical stroke is drawn.
      p.drawArc(QRectF(4, 4.5, 16, 16), 120 * 16, 300 * 16);
      p.drawLine(QPointF(12, 2.5), QPointF(12, 11));
      break;
    }
    case TGlyph::Info: {
      p.setPen(QPen(blue.darker(140), 1));
      p.setBrush(Shade(blue, look));
      p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(10.4, 5, 3.2, 3.2));
      p.drawRoundedRect(QRectF(10.5, 10, 3, 9), 1, 1);
      break;
    }
    case TGlyph::AddFolder:
      Folder(p, look);
      Badge(p, look, green, true);
      break;
    case TGlyph::AddFiles:
      Page(p, look, 3, 1);
      Badge(p, look, green, true);
      break;
    case TGlyph::DeleteSelected:
      Page(p, look, 3, 1);
      Badge(p, look, QColor(205, 60, 50), false);
      break;
    case TGlyph::ClearList: {
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(Shade(QColor(170, 175, 185), look));
      p.drawRoundedRect(QRectF(4, 4, 16, 3), 1, 1);
      p.drawRect(QRectF(9.5, 2, 5, 2));
      QPainterPath can;
      can.moveTo(5.5, 8);
      can.lineTo(18.5, 8);
      can.lineTo(17, 22);
      can.lineTo(7, 22);
      can.closeSubpath();
      p.drawPath(can);
      p.setPen(QPen(QColor(90, 95, 105), 1.2));
      for (qreal x : {9.5, 12.0, 14.5}) p.drawLine(QPointF(x, 10.5), QPointF(x, 19.5));
      break;
    }
    case TGlyph::Explore: {
      Folder(p, look);
      p.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(18, 18), QPointF(22, 22));
      p.setPen(QPen(QColor(60, 60, 60), 1.4));
      p.setBrush(QColor(200, 230, 255, 200));
      p.drawEllipse(QRectF(10, 10, 9, 9));
      break;
    }
    case TGlyph::Browse: Folder(p, look, true); break;
    case TGlyph::Start: {
      p.setPen(QPen(green.darker(150), 1));
      p.setBrush(Shade(green, look, 1, 23));
      p.drawEllipse(QRectF(1, 1, 22, 22));
      QPainterPath arrow;
      arrow.moveTo(9, 6.5);
      arrow.lineTo(18, 12);
      arrow.lineTo(9, 17.5);
      arrow.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case TGlyph::Preview: {
      p.setPen(QPen(QColor(60, 60, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
      p.setPen(QPen(QColor(60, 60, 60), 1.6));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
      break;
    }
    case TGlyph::Remove: Cross(p, look, QRectF(5, 5, 14, 14), 3); break;
  }
}

QPixmap Picture(TGlyph glyph, int size, TLook look) {
  // Without a GUI application object the ratio falls back to 1. Example: ratio 2 and size 24 give
  // a 48 x 48 device-pixel pixmap that still reports 24 x 24 logical pixels.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The translation comes before the scale, so the pressed glyph moves half a logical pixel right
  // and down whatever the size.
  if (look == TLook::Pressed) p.translate(0.5, 0.5);
  // Example: size 16 gives a scale of 16/24, so the 24-unit glyph fills the 16 pixels.
  p.scale(size / 24.0, size / 24.0);
  Draw(p, glyph, look);
  return pixmap;
}
}  // namespace

TButtonPictures GlyphPictures(TGlyph glyph, int size) {
  return {Picture(glyph, size, TLook::Normal), Picture(glyph, size, TLook::Pressed),
          Picture(glyph, size, TLook::Hover)};
}

QIcon GlyphIcon(TGlyph glyph, int size) { return QIcon(Picture(glyph, size, TLook::Normal)); }

QPixmap ProgramPicture(int size) {
  // Unlike Picture, no device pixel ratio is applied here.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  // Two stacked documents: a layered one behind, the flat picture in front.
  p.setPen(QPen(QColor(40, 70, 120), 1));
  p.setBrush(QColor(70, 130, 200));
  p.drawRoundedRect(QRectF(2, 2, 19, 23), 2, 2);
  p.setBrush(QColor(110, 165, 225));
  p.drawRoundedRect(QRectF(5, 5, 13, 3), 1, 1);
  p.drawRoundedRect(QRectF(5, 10, 13, 3), 1, 1);
  QLinearGradient sky(0, 9, 0, 30);
  sky.setColorAt(0, QColor(255, 255, 255));
  sky.setColorAt(1, QColor(225, 225, 225));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(11, 9, 19, 21), 2, 2);
  QPainterPath hills;
  hills.moveTo(12, 28);
  hills.lineTo(18, 19);
  hills.lineTo(22, 24);
  hills.lineTo(25, 21);
  hills.lineTo(29, 28);
  hills.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 150, 70));
  p.drawPath(hills);
  p.setBrush(QColor(240, 180, 40));
  p.drawEllipse(QRectF(23, 12, 4, 4));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn from the shapes at that size, and QIcon chooses among the added pixmaps by
  // the size asked for.
  for (int size : {16, 32, 48}) icon.addPixmap(ProgramPicture(size));
  return icon;
}
