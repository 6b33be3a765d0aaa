// Window titles as the window system shows them: Qt's platform windows build the
// shown title from the window's own title and the application's display name.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <qpa/qplatformwindow.h>

#include "app/ui/about_box.h"
#include "app/ui/preview_window.h"
#include "app/ui/source_folder_dialog.h"
#include "app/ui/store_folder_dialog.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/open_dialog.h"
#include "support/main_window_fixture.h"

namespace {

// The rule platform windows apply to a title before the window system gets it.
struct TTitleRule : QPlatformWindow {
  using QPlatformWindow::formatWindowTitle;
};

// What an X11 title bar shows for the window: the separator is the one Qt's X11
// platform window uses.
std::string ShownTitle(QWidget* w) {
  EXPECT_NE(w->windowHandle(), nullptr) << w->objectName().toStdString();
  if (!w->windowHandle()) return {};
  return TTitleRule::formatWindowTitle(w->windowHandle()->title(), QString::fromUtf8(" \u2014 ")).toStdString();
}

// The title of the modal box `open` brings up, which is then closed.
std::string ModalBoxTitle(const std::function<void()>& open) {
  std::string title;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    title = ShownTitle(box);
    box->close();
  });
  open();
  return title;
}

TEST_F(MainWindowTest, EveryWindowShowsExactlyItsOwnTitle) {
  TFrUtama& w = Start();
  EXPECT_EQ(ShownTitle(&w), "Tessaloom - Vantrell 1.51");
  const std::pair<QWidget*, const char*> forms[] = {
      {w.infoform, "  Info"},         {w.prev, "  Preview"},
      {w.dlgfolder, "Select Folder"}, {w.dlgselfolder, "Select Store Folder"},
      {w.ofi, "Add File(s)"},
  };
  for (const auto& [form, title] : forms) {
    SCOPED_TRACE(title);
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(ShownTitle(form), title);
    form->hide();
  }
}

TEST_F(MainWindowTest, TheMessageBoxesAreCaptionedWithTheProgramsName) {
  TFrUtama& w = Start();
  SetErrorBoxHook(nullptr);
  SetQuestionHook(nullptr);
  EXPECT_EQ(ModalBoxTitle([&] { ShowErrorBox("Stream write error", &w); }), "Vantrell");
  EXPECT_EQ(ModalBoxTitle([&] { AskYesNo("Close?", &w); }), "Vantrell");
}

}  // namespace
