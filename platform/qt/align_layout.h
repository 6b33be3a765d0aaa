#pragma once
// TAlignLayout: places children the way the control pack aligns controls. Edge
// children keep their thickness (height for top and bottom, width for left and
// right) and take the full length of what is left of their edge; the client
// child fills the rest. The layout asks for no minimum size: a container smaller
// than its edge children clips them, and the client child shrinks to nothing.
//
// Edges are taken in the order top, bottom, left, right, each in the order the
// children were added, then the client.

#include <QLayout>
#include <QList>

class TAlignLayout : public QLayout {
 public:
  enum TAlign { alTop, alBottom, alLeft, alRight, alClient };

  explicit TAlignLayout(QWidget* parent = nullptr);
  ~TAlignLayout() override;

  // thickness (pixels) applies to the edges; the client ignores it.
  void Add(QWidget* widget, TAlign align, int thickness = 0);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return int(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, 0}; }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
  void setGeometry(const QRect& rect) override;

 private:
  struct TItem {
    QLayoutItem* item;
    TAlign align;
    int thickness;
  };
  QList<TItem> items_;
};
