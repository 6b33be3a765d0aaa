#pragma once
// The control pack's picture button: no frame, a picture left of the caption, and
// one of three pictures by state (normal, pressed, pointer over it); a disabled
// button shows its normal picture faded.

#include <QPixmap>
#include <QToolButton>

struct TButtonPictures {
  QPixmap Normal;
  QPixmap Pressed;
  QPixmap Hover;
};

class TImageButton : public QToolButton {
  Q_OBJECT

 public:
  TImageButton(const QString& name, QWidget* parent = nullptr);

  void SetPictures(TButtonPictures pictures);
  const TButtonPictures& Pictures() const { return pictures_; }
  // The picture the button draws in its present state.
  const QPixmap& ShownPicture() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TButtonPictures pictures_;
};
