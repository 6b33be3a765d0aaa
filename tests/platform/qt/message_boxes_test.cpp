/*
 * Tests the error and question boxes: how a message is finished with a full stop, where long words
 * get break points, and how hooks answer boxes in place of the user. It also checks that a box
 * with a very long message stays on the screen with its text whole, wrapped, scrollable and
 * copyable. The long-text test inspects the modal box from a zero-delay timer, which fires inside
 * the event loop that ShowErrorBox runs, and then closes the box so that the call returns.
 */
#include "platform/qt/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "platform/exceptions.h"

// The rule compares character codes with '.', 0x2E: '?' (0x3F) and '/' (0x2F) get a stop, while
// '!' (0x21), a space (0x20) and ',' (0x2C) do not. An empty message stays empty.
TEST(ErrorBox, AppendsFullStopOnlyAfterCharactersSortingAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Stream read error", "Stream read error."},
      {"Done.", "Done."},
      {"Really?", "Really?."},  // '?' sorts after '.'
      {"Stop!", "Stop!"},       // '!' sorts before it
      {"Ends in space ", "Ends in space "},
      {"Ends in comma,", "Ends in comma,"},
      {"Path /a/", "Path /a/."},  // '/' sorts after '.'
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message).toStdString(), c.shown) << c.message;
}

// Each hook is reset with nullptr after use, so later tests in the same process reach the real
// boxes again.
TEST(ErrorBox, HooksReceiveBoxesInsteadOfTheUser) {
  QString seen;
  SetErrorBoxHook([&](const QString& text) { seen = text; });
  ShowException(EReadError(msg::ReadError));
  EXPECT_EQ(seen.toStdString(), "Stream read error.");
  SetErrorBoxHook(nullptr);

  QString asked;
  SetQuestionHook([&](const QString& q) {
    asked = q;
    return false;
  });
  // The question hook's return value is the answer AskYesNo gives, so returning false reads as No.
  EXPECT_FALSE(AskYesNo("Exit the application now?"));
  EXPECT_EQ(asked.toStdString(), "Exit the application now?");
  SetQuestionHook(nullptr);
}

// A word of 40 letters is left alone, while one of 41 gets a zero-width space between each two
// characters. Removing those spaces must give the text back exactly, which the second check proves
// for every case.
TEST(ErrorBox, OnlyLongWordsGetBreaksAndNeverInsideACharacter) {
  const QString zw(QChar(0x200B));
  const QString forty(40, 'a');
  struct Case {
    QString text;
    QString shown;
  };
  const Case cases[] = {
      {"Stream read error.", "Stream read error."},
      {forty + " " + forty, forty + " " + forty},
      {"ab" + QString(39, 'c'), "a" + zw + "b" + zw + QStringList(QList<QString>(39, "c")).join(zw)},
      // A character outside the basic plane and a letter with its combining accent stay whole.
      {QString(40, 'x') + QString::fromUtf8("\U0001F600") + QString::fromUtf8("e\u0301"),
       QStringList(QList<QString>(40, "x")).join(zw) + zw + QString::fromUtf8("\U0001F600") + zw +
           QString::fromUtf8("e\u0301")},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakableText(c.text).toStdString(), c.shown.toStdString()) << c.text.toStdString();
    EXPECT_EQ(QString(BreakableText(c.text)).remove(QChar(0x200B)), c.text);
  }
}

namespace {

// A path of `folders` folders of 200 characters holding a document.
QString DeepPath(int folders) {
  // With 19 folders the path is 10 + 19 × 201 + 10 = 3839 characters long.
  QString path = "/home/user";
  for (int i = 0; i < folders; ++i) path += '/' + QString(200, QChar('a' + i));
  return path + "/shoot.psd";
}

struct LongTextCase {
  const char* what;
  QString message;
};

// Lets gtest name a failing case by its what text instead of printing the QString's bytes.
void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.what; }

class ErrorBoxLongTextTest : public ::testing::TestWithParam<LongTextCase> {};

}  // namespace

// However long, the message is shown whole, wrapped and, where the screen is too
// small for it, scrolled; the box and its OK button stay on the screen.
TEST_P(ErrorBoxLongTextTest, ShowsTheWholeMessageWithinTheScreen) {
  const QString text = ErrorBoxText(GetParam().message);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "errorBox");
    EXPECT_EQ(box->windowTitle(), "Vantrell");
    auto* label = box->findChild<QLabel*>("errorText");
    auto* area = box->findChild<QScrollArea*>("errorTextArea");
    auto* ok = box->findChild<QPushButton*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(ok, nullptr);
    // The label may hold zero-width break points added by BreakableText, so they are removed
    // before the comparison with the message.
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)).toStdString(), text.toStdString());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const QRect screen = box->screen()->availableGeometry();
    // frameGeometry includes the window frame, so the whole box, not only its contents, must lie
    // within the screen's available area.
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height() << " px high";
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    // Every line fits the label's width, and every line is in its height...
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(label->minimumSizeHint().width(), label->width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // The label takes the viewport's full width, so long text is wrapped rather than scrolled
    // sideways.
    EXPECT_EQ(label->width(), area->viewport()->width());
    // ... which is in view or within scrolling reach.
    EXPECT_LE(label->height(), area->viewport()->height() + area->verticalScrollBar()->maximum());
    // Copied, from the box or from its text, the message is the one the box was given.
    for (QWidget* target : {static_cast<QWidget*>(box), static_cast<QWidget*>(label)}) {
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
      // The copied text must hold the message on a line of its own, between line feeds, and
      // without the break points.
      EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\n" + text + "\n"))
          << target->objectName().toStdString() << ": " << QGuiApplication::clipboard()->text().toStdString();
    }
    // Set last: an ASSERT above returns from the lambda early, which leaves this false, and the
    // check after ShowErrorBox then fails.
    checked = true;
    box->close();
  });
  ShowErrorBox(GetParam().message);
  EXPECT_TRUE(checked);
}

// The cases are a path holding a 246-letter name, the 3839-character path of nineteen folders, and
// 3000 words making 14999 characters. Each case's what text becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxLongTextTest,
    ::testing::Values(LongTextCase{"OneLongName", "Cannot create file \"/home/user/pictures/output/" +
                                                      QString(246, 'n') + ".jpg\". Permission denied"},
                      LongTextCase{"NineteenFoldersOf200Characters",
                                   "Cannot open file \"" + DeepPath(19) + "\". File name too long"},
                      LongTextCase{"AFewThousandWords", QStringList(QList<QString>(3000, "word")).join(' ')}),
    [](const ::testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.what); });
