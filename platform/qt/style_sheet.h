#pragma once
// Colours and gradients in style-sheet syntax, for the controls that draw through
// style sheets (tabs, progress bars, edits).

#include <QColor>
#include <QString>

// "rgb(r, g, b)".
QString StyleColor(QColor color);
// A gradient from `from` to `to`, top to bottom (or left to right).
QString StyleGradient(QColor from, QColor to, Qt::Orientation orientation = Qt::Vertical);
