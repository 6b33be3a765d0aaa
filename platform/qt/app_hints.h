#pragma once
// The application's hint (tool tip) colour and the pause before a hint shows.

#include <QColor>

void SetHintColor(QColor color);
// Installs a proxy over the current style once; later calls only change the pause.
void SetHintPause(int milliseconds);
