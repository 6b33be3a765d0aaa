/*
 * Checks that Format fills printf-like placeholders from a list of arguments, and that the
 * exception classes carry such a formatted message. A wrong argument type, too few arguments or an
 * unknown placeholder raises EConvertError.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

TEST(Format, Placeholders) {
  EXPECT_EQ(Format("Cannot open file \"%s\". %s", {"/a/b.psd", "No such file or directory"}),
            "Cannot open file \"/a/b.psd\". No such file or directory");
  EXPECT_EQ(Format("JPEG error #%d", {42}), "JPEG error #42");
  EXPECT_EQ(Format("%d%%", {-7}), "-7%");
  // %.*d takes its precision from the first argument, so 3 pads 7 to "007", while 2 leaves the
  // wider 1234 whole.
  EXPECT_EQ(Format("File%.*d", {3, 7}), "File007");
  EXPECT_EQ(Format("File%.*d", {2, 1234}), "File1234");
  // The sign stays in front of the zero padding, so precision 4 on -5 gives "-0005".
  EXPECT_EQ(Format("%.*d", {4, -5}), "-0005");
  EXPECT_EQ(Format("no placeholders", {}), "no placeholders");
}

TEST(Format, MismatchRaisesConvertError) {
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
}

TEST(Exception, CarriesFormattedMessage) {
  EInvalidGraphic e(msg::UnknownExtension, {"txt"});
  EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
  EXPECT_STREQ(e.what(), "Unknown picture file extension (.txt)");
  try {
    // The catch clause names the base class, so EReadError must derive from EStreamError.
    throw EReadError(msg::ReadError);
  } catch (const EStreamError& caught) {
    EXPECT_EQ(caught.Message(), "Stream read error");
  }
}
