#pragma once
// A context menu that its owner control pops up on a right click only while
// AutoPopup is set.

#include <QMenu>

class TPopupMenu : public QMenu {
  Q_OBJECT

 public:
  TPopupMenu(const QString& name, QWidget* parent = nullptr) : QMenu(parent) { setObjectName(name); }

  bool AutoPopup = true;
};
