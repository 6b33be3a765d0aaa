#pragma once
// Tprev: the borderless preview of a listed document, created once at start and
// hidden between uses. It loads the document anew at every showing and empties
// its picture when it closes.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/numeric.h"
#include "platform/picture.h"

class QWindow;

// The graphic as the image control draws it in a box of boxWidth x boxHeight:
// at the size of PreviewDrawRect, for the screen (null for an empty rectangle).
QImage DrawnPicture(const TGraphic& graphic, int boxWidth, int boxHeight);

// `JqPanel1`: the frame of the preview, a grey border and a gradient from the border inwards.
class TPreviewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// `imp`: the image control. It holds the loaded picture and draws it at the
// largest size that fits, centred; a click anywhere on it is reported.
class TPreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewImage(QWidget* parent);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Rebuilds the drawn picture after Picture() changed.
  void PictureChanged();
  // Holds the graphic with its picture as drawn (DrawnPicture() of it), made elsewhere.
  void SetPicture(std::unique_ptr<TGraphic> graphic, QImage drawn);
  // The rectangle the picture is drawn in, in this control's coordinates; empty without a picture.
  TRect DrawnRect() const;
  // The picture as drawn, at the size of DrawnRect() (null without a picture).
  const QImage& DrawnImage() const { return drawn_; }

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPicture picture_;
  QImage drawn_;
  bool pressed_ = false;
};

class Tprev : public QWidget {
  Q_OBJECT

 public:
  // mainWindow: the window the preview is placed over at its first showing.
  explicit Tprev(QWidget* mainWindow = nullptr);

  // Gives the path of the document to show: the path cell of the grid's selected
  // row. It raises the grid's error when no row is selected.
  std::function<std::string()> SelectedPath;

  // The non-modal show: a hidden preview loads the document (FormShow), takes
  // its place at the first showing and becomes visible and active; a visible one
  // is only brought to the front.
  void ShowPreview();

  TPreviewImage* imp() const { return imp_; }

  // Loads the selected document into imp; a load error goes to the error box and
  // leaves the picture empty.
  void FormShow();
  // Empties the picture; the window is hidden, not destroyed.
  void FormClose();
  // Another window of the program took the focus.
  void FormDeactivate();
  void impClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlaceOverMainWindow();
  void FocusWindowChanged(QWindow* window);

  QWidget* mainWindow_;
  TPreviewPanel* JqPanel1_;
  TPreviewImage* imp_;
  bool placed_ = false;
  bool active_ = false;  // the preview has had the focus since it was shown
};
