#include "app/ui/preview_window.h"

Tprev::Tprev(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) { setObjectName("prev"); }
