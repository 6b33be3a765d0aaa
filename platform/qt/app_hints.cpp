#include "platform/qt/app_hints.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace {
int pauseMs = -1;
// Room kept free around the pointer's hot spot, in pixels: what a hint keeps
// clear of below and above it.
constexpr int PointerHeight = 24;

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

QStringList HintLines(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (const QString& paragraph : text.split('\n')) {
    if (paragraph.isEmpty()) {
      lines << paragraph;
      continue;
    }
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  maxLines = std::max(maxLines, 3);
  if (lines.size() > maxLines) {
    const qsizetype head = maxLines / 2;
    const qsizetype tail = maxLines - 1 - head;
    lines = lines.first(head) + QStringList{QString(QChar(0x2026))} + lines.last(tail);
  }
  return lines;
}

void ShowHint(const QPoint& pos, const QString& text, QWidget* widget, const QRect& rect) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  const QScreen* screen = QGuiApplication::screenAt(pos);
  if (!screen && widget) screen = widget->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QFont font = QToolTip::font();
  // The hint goes below the pointer, or above it where there is no room below;
  // a hint over the pointer would take the pointer from the list and vanish at
  // once. So its height is that of the larger side, less the pointer's own
  // height; a line is kept for the hint's frame and margins, and a pixel a
  // line for how lines are set.
  const int side = std::max(pos.y() - room.top(), room.bottom() - pos.y()) - PointerHeight;
  const int lineHeight = QFontMetrics(font).lineSpacing() + 1;
  const QStringList lines = HintLines(text, font, room.width() * 2 / 3, side / lineHeight - 1);
  // As markup that keeps every space and breaks only where the lines end, so
  // that a "<" or "&" in a name is shown as it is.
  QStringList escaped;
  for (const QString& line : lines) escaped << line.toHtmlEscaped();
  QToolTip::showText(pos, "<p style=\"white-space:pre\">" + escaped.join("<br>") + "</p>", widget, rect);
}
