#pragma once
// What the two folder dialogs share: the panels around the folder tree, the path
// label, the buttons without default or cancel roles, and the placement over the
// main window at the first showing.

#include <QPoint>
#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class TJqPanel;
class TJqShellTree;

struct TFolderDialogFrame {
  TJqPanel* pn1 = nullptr;  // top, holds the path label
  QLabel* lbseleted = nullptr;
  TJqPanel* pn2 = nullptr;  // top, under pn1
  TJqPanel* pn5 = nullptr;  // left strip
  TJqPanel* pn3 = nullptr;  // right strip
  TJqPanel* pn4 = nullptr;  // bottom, holds the buttons
  TJqShellTree* tree = nullptr;
};

// Sets up the dialog (title, flags, colours, font, client size) and builds its
// panels, the label at labelPos in pn1 and the tree named treeName.
TFolderDialogFrame BuildFolderDialogFrame(QDialog* dialog, const QString& name, const QString& title,
                                          const QString& treeName, QPoint labelPos);
// Docks the panels and the tree to the dialog's client area.
void DockFolderDialogFrame(const TFolderDialogFrame& frame, QSize client);
QPushButton* MakeFolderDialogButton(QWidget* parent, const QString& name, const QString& text, QPoint pos, QSize size);
// Centres the window's frame over its parent's frame (or the screen without a
// parent), keeping the title bar on the screen, and marks the place as chosen
// so that later showings keep wherever the window is then.
void PlaceOverParent(QWidget* window);
