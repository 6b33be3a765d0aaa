#include "platform/qt/message_boxes.h"

#include <gtest/gtest.h>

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
