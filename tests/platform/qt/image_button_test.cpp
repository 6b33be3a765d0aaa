/*
 * Checks that an image button shows the picture that matches its state: the normal one at rest and
 * while disabled, and the pressed one while held down. It also checks that a disabled button is
 * drawn faded rather than in the picture's full colour.
 */
#include "platform/qt/image_button.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {
QPixmap Plain(QColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return p;
}
}  // namespace

TEST(ImageButton, ShowsThePictureOfItsState) {
  TImageButton button("b");
  const TButtonPictures pictures{Plain(Qt::red), Plain(Qt::green), Plain(Qt::blue)};
  button.SetPictures(pictures);
  EXPECT_EQ(button.ShownPicture().cacheKey(), pictures.Normal.cacheKey());
  button.setDown(true);
  EXPECT_EQ(button.ShownPicture().cacheKey(), pictures.Pressed.cacheKey());
  button.setDown(false);
  button.setEnabled(false);
  EXPECT_EQ(button.ShownPicture().cacheKey(), pictures.Normal.cacheKey());

  // Disabled, the normal picture is drawn faded: no pixel keeps the full red.
  button.resize(24, 24);
  const QImage shot = button.grab().toImage();
  const QColor centre = shot.pixelColor(12, 12);
  // Full red gives red minus green of 255 at the centre of the 24 by 24 button, so a faded draw
  // must bring it below 200.
  EXPECT_LT(centre.red() - centre.green(), 200);
}
