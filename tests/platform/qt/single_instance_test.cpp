/*
 * Tests TRunOnce, which lets one running process per program file name claim a run folder and
 * receive the command lines of later starts. Check returns true for the instance that keeps
 * running and false for a later start, which hands its arguments to the first through the
 * OtherInstance signal and brings the registered main window to the front. The folder is created
 * with owner-only permissions, and destroying the first instance lets the next start run. A folder
 * other users can reach is not used, so each instance runs alone and nothing is written into it.
 */
#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <sys/stat.h>

// Names are upper-cased, so differently cased copies of one program name share an instance, while
// any other file name keeps its own.
TEST(SingleInstance, NamesInstancesByTheUpperCasedProgramFileName) {
  EXPECT_EQ(TRunOnce::InstanceName("/opt/bin/vantrell"), "VANTRELL");
  EXPECT_EQ(TRunOnce::InstanceName("/other/place/Vantrell"), "VANTRELL");
  EXPECT_EQ(TRunOnce::InstanceName("/opt/bin/vantrell-copy"), "VANTRELL-COPY");
}

TEST(SingleInstance, ALaterStartHandsOverItsCommandLineAndTheFirstComesToTheFront) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("run");
  TRunOnce first(folder);
  QWidget window;
  first.SetMainWindow(&window);
  QSignalSpy received(&first, &TRunOnce::OtherInstance);
  ASSERT_TRUE(first.Check("/opt/bin/vantrell", {"/opt/bin/vantrell"}));

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // nothing of it reachable by other users

  TRunOnce later(folder);
  // Arguments arrive byte for byte, a file name that is not UTF-8 included.
  const QByteArrayList commandLine{"/elsewhere/VANTRELL", "caf\xE9.psd", "-x"};
  EXPECT_FALSE(later.Check("/elsewhere/VANTRELL", commandLine));
  // The handover reaches the first instance through the event loop, so the spy is polled until the
  // signal arrives.
  QTRY_COMPARE(received.count(), 1);
  EXPECT_EQ(received[0][0].value<QByteArrayList>(), commandLine);
  EXPECT_TRUE(window.isVisible());

  // A copy under another file name is another program.
  TRunOnce copy(folder);
  // "vantrell2" upper-cases to a different name, so this Check succeeds while the first instance
  // still holds the folder.
  EXPECT_TRUE(copy.Check("/opt/bin/vantrell2", {"/opt/bin/vantrell2"}));
}

TEST(SingleInstance, TheFirstInstanceEndingLetsTheNextStartRun) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("run");
  {
    TRunOnce first(folder);
    ASSERT_TRUE(first.Check("/bin/vantrell", {}));
  }
  TRunOnce next(folder);
  EXPECT_TRUE(next.Check("/bin/vantrell", {}));
}

TEST(SingleInstance, AFolderOthersCanReachIsNotUsed) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("open");
  QDir().mkdir(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0777);
  TRunOnce first(folder), second(folder);
  EXPECT_TRUE(first.Check("/bin/vantrell", {}));
  EXPECT_TRUE(second.Check("/bin/vantrell", {}));
  // Neither instance leaves any entry in the open folder.
  EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
}
