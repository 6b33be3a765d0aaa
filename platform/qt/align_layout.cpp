/*
 * Implements the edge-and-client layout as a QLayout that owns one QLayoutItem per child together
 * with its alignment and thickness. Add and addItem append items, takeAt gives ownership back to
 * the caller, and the destructor deletes the items still held. setGeometry makes five passes, one
 * per alignment, and shrinks the free rectangle after each edge child.
 */
#include "platform/qt/align_layout.h"

#include <QWidget>
#include <algorithm>

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  // The container keeps whatever size it is given, however small.
  setSizeConstraint(QLayout::SetNoConstraint);
}

TAlignLayout::~TAlignLayout() {
  for (const TItem& i : items_) delete i.item;
}

void TAlignLayout::Add(QWidget* widget, TAlign align, int thickness) {
  addChildWidget(widget);
  items_.push_back({new QWidgetItem(widget), align, std::max(0, thickness)});
  invalidate();
}

// Items Qt adds itself (as through addWidget) become client children with no thickness.
void TAlignLayout::addItem(QLayoutItem* item) { items_.push_back({item, alClient, 0}); }

QLayoutItem* TAlignLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index).item;
  invalidate();
  return item;
}

QSize TAlignLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const TItem& i : items_) {
    if (i.item->isEmpty()) continue;
    // Only edge thicknesses add up: two top children of 20 and a left one of 30 give a hint of 30
    // by 40.
    if (i.align == alTop || i.align == alBottom) height += i.thickness;
    if (i.align == alLeft || i.align == alRight) width += i.thickness;
  }
  return {width, height};
}

void TAlignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = contentsRect();
  int left = area.left(), top = area.top(), right = area.left() + area.width(), bottom = area.top() + area.height();
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (const TItem& i : items_) {
      if (i.align != align || i.item->isEmpty()) continue;
      // Clamped so that once edges overrun the area, later children get zero rather than a
      // negative size.
      const int width = std::max(0, right - left), height = std::max(0, bottom - top);
      switch (align) {
        case alTop:
          i.item->setGeometry(QRect(left, top, width, i.thickness));
          top += i.thickness;
          break;
        case alBottom:
          i.item->setGeometry(QRect(left, bottom - i.thickness, width, i.thickness));
          bottom -= i.thickness;
          break;
        case alLeft:
          i.item->setGeometry(QRect(left, top, i.thickness, height));
          left += i.thickness;
          break;
        case alRight:
          i.item->setGeometry(QRect(right - i.thickness, top, i.thickness, height));
          right -= i.thickness;
          break;
        case alClient: i.item->setGeometry(QRect(left, top, width, height)); break;
      }
    }
  }
}
