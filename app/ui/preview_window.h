#pragma once
// Tprev: the borderless preview of a listed document, created once at start and
// hidden between uses.

#include <QWidget>

class Tprev : public QWidget {
  Q_OBJECT

 public:
  explicit Tprev(QWidget* parent = nullptr);
};
