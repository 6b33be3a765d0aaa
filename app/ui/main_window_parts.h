#pragma once
// What the builders of the main window's frame and pages share: the form's face
// and border colours, and the makers of its gradient panels and image buttons.

#include <QColor>
#include <QRect>
#include <QString>

#include "app/ui/button_pictures.h"

class QWidget;
class TImageButton;
class TJqPanel;

inline const QColor FormFace(195, 195, 195);
inline const QColor FormBorder(161, 161, 161);

// A panel named name, filled top to bottom from top to bottom.
TJqPanel* MakePanel(const QString& name, QWidget* parent, QColor top, QColor bottom);
// A button at place in the parent's font, with its caption, hint and the glyph's
// pictures at pictureSize.
TImageButton* MakeButton(const QString& name, QWidget* parent, QRect place, const QString& caption, const QString& hint,
                         TGlyph glyph, int pictureSize);
