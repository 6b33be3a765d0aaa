#include "platform/qt/app_hints.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>

namespace {
int pauseMs = -1;

class THintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay && pauseMs >= 0) return pauseMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QPointer<QStyle> installed;
}  // namespace

void SetHintColor(QColor color) {
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, color);
  palette.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(palette);
}

void SetHintPause(int milliseconds) {
  pauseMs = milliseconds;
  if (!installed || QApplication::style() != installed) {
    installed = new THintStyle;
    QApplication::setStyle(installed);
  }
}
