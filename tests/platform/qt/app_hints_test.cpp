#include "platform/qt/app_hints.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QToolTip>

namespace {

// Widths are those of the font in use, so that no case depends on which fonts
// are installed.
class HintLinesTest : public ::testing::Test {
 protected:
  QFont font = QToolTip::font();
  QFontMetrics metrics{font};
  int Width(int letters) const { return metrics.horizontalAdvance(QString(letters, 'n')); }
};

TEST_F(HintLinesTest, ALongPathBreaksAfterASlashWhereALineHoldsOneAndAnywhereInsideALongName) {
  const QString path = "/home/user/" + QString(10, 'a') + '/' + QString(10, 'b') + '/' + QString(200, 'c') + "/x.psd";
  const int width = Width(30);
  const QStringList lines = HintLines(path, font, width, 1000);
  EXPECT_EQ(lines.join(""), path);
  ASSERT_GT(lines.size(), 200 / 30);
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
  // The short names are not cut: the lines before the long name end at a "/".
  EXPECT_EQ(lines[0], "/home/user/" + QString(10, 'a') + '/');
  EXPECT_EQ(lines[1], QString(10, 'b') + '/');
}

TEST_F(HintLinesTest, LineFeedsEndLinesAndTooManyLinesLoseTheirMiddle) {
  EXPECT_EQ(HintLines("one\ntwo\n\nfour", font, Width(30), 10), (QStringList{"one", "two", "", "four"}));
  QStringList many;
  for (int i = 1; i <= 40; ++i) many << QString("line %1").arg(i);
  EXPECT_EQ(HintLines(many.join('\n'), font, Width(30), 9),
            (QStringList{"line 1", "line 2", "line 3", "line 4", QString(QChar(0x2026)), "line 37", "line 38",
                         "line 39", "line 40"}));
  EXPECT_EQ(HintLines(many.join('\n'), font, Width(30), 40), many);
  // Never fewer than the start, the ellipsis and the end.
  EXPECT_EQ(HintLines(many.join('\n'), font, Width(30), 0), (QStringList{"line 1", QString(QChar(0x2026)), "line 40"}));
}

}  // namespace
