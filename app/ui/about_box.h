#pragma once
// Tinfoform: the about box, a small tool window shown modally by the main
// window's Info button; created once at start and hidden between uses.

#include <QDialog>

class QLabel;
class TJqPanel;
class TLinkLabel;
class TShadowLabel;

// The maker's web address of the link; a build setting.
QString MakerAddress();

class Tinfoform : public QDialog {
  Q_OBJECT

 public:
  explicit Tinfoform(QWidget* parent = nullptr);

  TJqPanel* pnTopBor;
  QLabel* ibog;
  TShadowLabel* lbcmycap;
  TShadowLabel* lbslog;
  TLinkLabel* lblnk;
  TShadowLabel* JqAATLabel1;

 protected:
  void showEvent(QShowEvent* event) override;
};
