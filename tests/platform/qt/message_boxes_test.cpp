#include "platform/qt/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "platform/exceptions.h"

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
  EXPECT_FALSE(AskYesNo("Exit the application now?"));
  EXPECT_EQ(asked.toStdString(), "Exit the application now?");
  SetQuestionHook(nullptr);
}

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

TEST(ErrorBox, ALongPathIsShownWholeWrappedWithinTheScreen) {
  const QString path = "/home/user/pictures/output/" + QString(246, 'n') + ".jpg";
  const QString text = ErrorBoxText("Cannot create file \"" + path + "\". Permission denied");
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)).toStdString(), text.toStdString());
    EXPECT_TRUE(label->text().contains("Permission denied."));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Every line fits the label's width and every line is in its height.
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(label->minimumSizeHint().width(), label->width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
    EXPECT_TRUE(box->rect().contains(label->geometry()));
    // Copied, the message is the one the box was given.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\n" + text + "\n"))
        << QGuiApplication::clipboard()->text().toStdString();
    checked = true;
    box->accept();
  });
  ShowErrorBox(text.chopped(1));
  EXPECT_TRUE(checked);
}
