/*
 * Checks the memory and file streams against their contract. Exact reads and writes (ReadBuffer,
 * WriteBuffer) raise EReadError or EWriteError when fewer bytes move than asked, while plain Read
 * and Write return the count they managed. Writes to a memory stream overwrite from the current
 * position and grow the buffer. Failed opens and creates raise errors whose messages quote the
 * absolute path and the system's reason. File tests run inside a TempHome folder, and the write
 * test lowers the process file-size limit with ScopedFileSizeLimit so that a write stops partway.
 */
#include "platform/streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/exceptions.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

TEST(MemoryStream, ExactReadsAndPositions) {
  TMemoryStream s(std::vector<uint8_t>{1, 2, 3, 4, 5});
  uint8_t buf[4] = {};
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.Size(), 5);
  // A short read raises and reports how far it got.
  try {
    // Position is 3 of 5, so only two of the three bytes are left, and the exact read must throw
    // rather than return a partial count.
    s.ReadBuffer(buf, 3);
    FAIL() << "short read passed";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  // Seeking -2 from the end of 5 bytes lands at 3.
  s.Seek(-2, TSeekOrigin::soEnd);
  EXPECT_EQ(s.Position(), 3);
  s.SetPosition(100);
  // Past the end, plain Read returns 0 instead of throwing.
  EXPECT_EQ(s.Read(buf, 1), 0u);
  s.ReadBuffer(buf, 0);  // reading nothing never fails
}

TEST(MemoryStream, WritesGrowTheBuffer) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(1);
  // Writing from position 1 replaces "bc" and grows the buffer by one byte, from 3 to 4.
  s.WriteBuffer("XYZ", 3);
  EXPECT_EQ(std::string(s.Data().begin(), s.Data().end()), "aXYZ");
}

TEST(FileStream, OpenErrorsNameTheFullPathAndReason) {
  TempHome home;
  auto missing = home.Root() / "missing.psd";
  try {
    TFileStream f(missing.string(), fmOpenRead | fmShareDenyWrite);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing.string() + "\". No such file or directory");
  }
  // A folder is no file to read.
  EXPECT_THROW(TFileStream(home.Root().string(), fmOpenRead), EFOpenError);
  // The parent folder "no" does not exist, so creating raises the create error, not the open
  // error.
  EXPECT_THROW(TFileStream((home.Root() / "no" / "x.jpg").string(), fmCreate), EFCreateError);
}

TEST(FileStream, RelativeNamesAreQuotedInFull) {
  TempHome home;
  auto cwd = std::filesystem::current_path();
  // The bare name below resolves inside the temp root only while it is the working directory; the
  // old directory is restored afterwards.
  std::filesystem::current_path(home.Root());
  try {
    TFileStream f("nothere.psd", fmOpenRead);
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find((home.Root() / "nothere.psd").string()), std::string::npos) << e.Message();
  }
  std::filesystem::current_path(cwd);
}

TEST(FileStream, ReadsWhatWasWritten) {
  TempHome home;
  auto path = (home.Root() / "data.bin").string();
  {
    // The inner scope closes the writer before the reader opens it with fmShareDenyWrite.
    TFileStream out(path, fmCreate);
    out.WriteBuffer("0123456789", 10);
  }
  TFileStream in(path, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(in.Size(), 10);
  char buf[4];
  in.Seek(6, TSeekOrigin::soBeginning);
  in.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  // Position is at the end after the 4-byte read, so even a one-byte exact read throws.
  EXPECT_THROW(in.ReadBuffer(buf, 1), EReadError);
}

TEST(FileStream, AWriteCutShortRaisesStreamWriteError) {
  TempHome home;
  TFileStream out((home.Root() / "data.bin").string(), fmCreate);
  const std::string big(16 * 1024, 'x');
  // The limit is set after the file is opened, so only the writes meet it. The assert stops the
  // test when the limit could not be applied.
  ScopedFileSizeLimit limit(4096);
  ASSERT_TRUE(limit.Active());
  // Plain Write stops at the 4096-byte limit and reports what it wrote, so the following
  // WriteBuffer cannot write a single byte.
  EXPECT_EQ(out.Write(big.data(), big.size()), 4096u);
  try {
    out.WriteBuffer(big.data(), big.size());
    FAIL() << "wrote past the limit";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
}
