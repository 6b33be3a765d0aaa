#pragma once
// The program's own pictures: the three pictures (normal, pressed, pointer over)
// of every image button, the popup menu's pictures and the program icon, all
// drawn in code on a 24-unit grid.

#include <QIcon>
#include <QPixmap>

#include "platform/qt/image_button.h"

enum class TGlyph {
  List,
  Convert,
  Exit,
  Info,
  AddFolder,
  AddFiles,
  DeleteSelected,
  ClearList,
  Explore,
  Browse,
  Start,
  Preview,
  Remove,
};

// The three pictures of a glyph at `size` x `size` logical pixels.
TButtonPictures GlyphPictures(TGlyph glyph, int size);
// The plain picture, as the popup menu shows it.
QIcon GlyphIcon(TGlyph glyph, int size);
// The program icon at 16, 32 and 48 pixels.
QIcon ProgramIcon();
QPixmap ProgramPicture(int size);
