// The open dialog as a user types into it.

#include "platform/qt/open_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "support/temp_home.h"

namespace {

// Typing a name pops up the list of names it completes to; pressing Enter takes
// the typed name. The popup must go with the dialog, or it stays over the window
// below and takes the user's next click.
TEST(OpenDialog, TheCompletionListGoesWithTheDialogWhenANameIsTypedAndEntered) {
  TempHome home;
  const std::filesystem::path folder = home.Root() / "docs";
  std::filesystem::create_directories(folder);
  for (const char* name : {"shot1.psd", "shot2.psd"}) std::ofstream(folder / name) << "x";

  QWidget owner;
  owner.show();
  TOpenDialog dialog(&owner, "Add File(s)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDirectory(QString::fromStdString(folder.string()));

  QAbstractItemView* popup = nullptr;
  bool popupShown = false;
  QTimer::singleShot(0, &dialog, [&] {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The list completes from the folder's entries, which the dialog reads on another thread.
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    const QModelIndex shown = files->index(QString::fromStdString(folder.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(shown) == 2; }, 20000));
    name->setFocus();
    QTest::keyClicks(name, "sho");
    ASSERT_NE(name->completer(), nullptr);
    popup = name->completer()->popup();
    popupShown = QTest::qWaitFor([&] { return popup->isVisible(); }, 20000);
    QTest::keyClicks(name, "t1.psd");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Should the dialog still be up, it is closed so that the test goes on.
    QTimer::singleShot(5000, &dialog, [&] { dialog.reject(); });
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  ASSERT_TRUE(popupShown) << "the completion list never came up";
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_EQ(dialog.NativeSelectedFiles().size(), 1u);
  EXPECT_EQ(dialog.NativeSelectedFiles()[0], (folder / "shot1.psd").string());
}

}  // namespace
