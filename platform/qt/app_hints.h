#pragma once
// The application's hints (tool tips): their colour, the pause before one shows,
// and showing a long text as a hint that stays on the screen.

#include <QColor>
#include <QRect>
#include <QStringList>

class QFont;
class QPoint;
class QWidget;

void SetHintColor(QColor color);
// Installs a proxy over the current style once; later calls only change the pause.
void SetHintPause(int milliseconds);

// The lines a hint shows text in, in font: each line at most width pixels wide,
// broken at a word boundary (a space, after a "/") where the line holds one and
// anywhere else, and at every line feed, which is left out. When there are more
// than maxLines (at least 3), the lines in the middle give way to one line "…",
// so that the start and the end of the text are shown.
QStringList HintLines(const QString& text, const QFont& font, int width, int maxLines);

// Shows text as the hint at the global position pos over rect of widget, broken
// into HintLines that fit the screen there (two thirds of its width at most, and
// the height below or above the pointer, so that the hint never covers it); the
// text is shown as it is, never read as markup.
void ShowHint(const QPoint& pos, const QString& text, QWidget* widget, const QRect& rect);
