/*
 * Builds and lays out the shared frame of the folder-choosing dialogs: gradient panels around a
 * shell tree, with a label in the top panel, plus helpers for plain buttons and for placing a
 * window over its parent. BuildFolderDialogFrame creates the panels and the tree as children of
 * the dialog, sizes it and calls DockFolderDialogFrame, which places them for any client size. The
 * returned frame only holds pointers to widgets the dialog owns.
 */
#include "app/ui/folder_dialog_frame.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/qt/gradient_panel.h"
#include "platform/qt/shell_tree.h"

namespace {

const QColor FormGrey(195, 195, 195);
// Heights of the top panel, the gap strip below it and the bottom panel, and the width of the side
// strips that flank the tree.
constexpr int TopHeight = 33, GapHeight = 10, BottomHeight = 41, StripWidth = 5;
// Client size of the 350 x 399 window with its sizeable frame and caption.
constexpr QSize ClientSize(342, 365);

TJqPanel* MakePanel(QWidget* parent, const QString& name, const QColor& top, const QColor& bottom) {
  auto* panel = new TJqPanel(parent);
  panel->setObjectName(name);
  panel->SetGradient(top, bottom);
  return panel;
}

}  // namespace

TFolderDialogFrame BuildFolderDialogFrame(QDialog* dialog, const QString& name, const QString& title,
                                          const QString& treeName, QPoint labelPos) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  QPalette colors = dialog->palette();
  colors.setColor(QPalette::Window, FormGrey);
  dialog->setPalette(colors);
  dialog->setAutoFillBackground(true);
  QFont font("Arial");
  font.setPixelSize(11);
  dialog->setFont(font);

  TFolderDialogFrame frame;
  frame.pn1 = MakePanel(dialog, "pn1", FormGrey, QColor(183, 183, 183));
  frame.pn1->SetBottomLine(QColor(145, 145, 145));
  frame.lbseleted = new QLabel(frame.pn1);
  frame.lbseleted->setObjectName("lbseleted");
  // Plain text keeps a folder name from being rendered as rich text.
  frame.lbseleted->setTextFormat(Qt::PlainText);
  frame.lbseleted->setGeometry(labelPos.x(), labelPos.y(), 329, 14);
  frame.pn2 = MakePanel(dialog, "pn2", QColor(173, 173, 173), FormGrey);
  frame.pn5 = MakePanel(dialog, "pn5", FormGrey, FormGrey);
  frame.pn3 = MakePanel(dialog, "pn3", FormGrey, FormGrey);
  frame.pn4 = MakePanel(dialog, "pn4", FormGrey, QColor(183, 183, 183));
  frame.tree = new TJqShellTree(dialog);
  frame.tree->setObjectName(treeName);
  dialog->resize(ClientSize);
  DockFolderDialogFrame(frame, ClientSize);
  return frame;
}

void DockFolderDialogFrame(const TFolderDialogFrame& frame, QSize client) {
  const int w = client.width(), h = client.height();
  frame.pn1->setGeometry(0, 0, w, TopHeight);
  frame.pn2->setGeometry(0, TopHeight, w, GapHeight);
  frame.pn4->setGeometry(0, h - BottomHeight, w, BottomHeight);
  const int middleTop = TopHeight + GapHeight;
  // Clamped at zero, so a client shorter than 84 (33 + 10 + 41) gives the middle row no height
  // rather than a negative one.
  const int middleHeight = std::max(0, h - BottomHeight - middleTop);
  frame.pn5->setGeometry(0, middleTop, StripWidth, middleHeight);
  // The right strip never starts left of x 5, so on a very narrow client it cannot cover the left
  // strip. With the 342-wide client it sits at 337 and the tree is 332 wide.
  frame.pn3->setGeometry(std::max(StripWidth, w - StripWidth), middleTop, StripWidth, middleHeight);
  frame.tree->setGeometry(StripWidth, middleTop, std::max(0, w - 2 * StripWidth), middleHeight);
}

QPushButton* MakeFolderDialogButton(QWidget* parent, const QString& name, const QString& text, QPoint pos, QSize size) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Neither auto-default nor default, so pressing Enter in the dialog does not press this button.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(QRect(pos, size));
  return button;
}

void PlaceOverParent(QWidget* window) {
  QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = parent ? parent->screen() : window->screen();
  // Without a parent the window is centred on its own screen's available area.
  const QRect over = parent ? parent->frameGeometry() : screen->availableGeometry();
  // Before its first showing the window has no frame yet; the parent's frame
  // (same window manager) stands in for its size.
  const QSize decoration = parent ? parent->frameGeometry().size() - parent->size() : QSize(0, 0);
  const QSize outer = window->size() + decoration;
  QPoint pos(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2);
  const QRect available = screen->availableGeometry();
  // Only the left and top edges are clamped, so the title bar stays on screen; the right and
  // bottom may still run past it.
  pos.setX(std::max(pos.x(), available.left()));
  pos.setY(std::max(pos.y(), available.top()));
  window->move(pos);
}
