// File names that are not valid UTF-8, as Linux allows them: from the folder
// scan, the dialogs and drops through the job and the settings file, as bytes.

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "app/output_naming.h"
#include "app/ui/preview_window.h"
#include "app/ui/source_folder_dialog.h"
#include "app/ui/store_folder_dialog.h"
#include "support/main_window_fixture.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/image_button.h"
#include "platform/qt/native_paths.h"
#include "platform/qt/open_dialog.h"
#include "platform/qt/shell_tree.h"
#include "psd/file_formats.h"
#include "support/expected_jpeg.h"

namespace {

namespace fs = std::filesystem;

class NativeNamesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFileFormats();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    UninstallFileFormats();
  }

  std::string Root() const { return home.Root().string(); }
  // A real document under a name given as bytes.
  std::string Document(const std::string& relative) const {
    const std::string path = Root() + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(jobref::JobData / "rgb8_rle_33x17_im.psd", path);
    return path;
  }
  std::vector<std::string> RowPaths() const {
    std::vector<std::string> paths;
    for (int r = 0; r < window->filis->RowCount(); ++r) paths.push_back(window->filis->CellPath("clmnPath", r));
    return paths;
  }
};

TEST_F(NativeNamesTest, AFolderScanOfAnOddNameConvertsIntoAStoredOddStoreFolderAndBothKeepTheirBytes) {
  const std::string source = Document("src/caf\xE9.psd");
  // A store folder kept from an earlier run: the settings file holds its bytes.
  const std::string store = Root() + "/out\xE9";
  fs::create_directory(store);
  WriteOptions("[InitDir]\nStore=" + store + "\n");
  TFrUtama& w = Start();
  ASSERT_EQ(w.StoreDir, store);
  EXPECT_EQ(w.edprfolder->text(), ShownPath(store));

  // "Add Folder": the source folder picked in its dialog; the scan lists the file's bytes.
  QTimer::singleShot(0, w.dlgfolder, [&] {
    w.dlgfolder->findChild<TJqShellTree*>("dlgtreew")->SetSelectedPath(ShownPath(Root() + "/src"));
    w.dlgfolder->findChild<QPushButton*>("btOk")->click();
  });
  w.btaddfolder->click();
  EXPECT_EQ(RowPaths(), std::vector<std::string>{source});
  EXPECT_EQ(Rows(), std::vector<QString>{ShownPath(source)});
  EXPECT_TRUE(Rows()[0].endsWith(u"/caf\uFFFD.psd")) << "shown as well as the locale allows";

  w.btnGotoConvert->click();
  answers = {false};
  w.btngo->click();
  ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  const TOutputName name = BuildOutputName(source, 0, 1, TNamingOptions{});
  EXPECT_TRUE(fs::is_regular_file(OutputFilePath(store, name, NamingTranslatePath)));
  EXPECT_NE(name.BaseName.find("caf\xE9"), std::string::npos);

  answers = {true};
  w.btnbtclose->click();
  ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  const std::string saved = ReadOptions();
  EXPECT_NE(saved.find("\nStore=" + store + "\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nAdd=" + Root() + "/src\n"), std::string::npos) << saved;
}

TEST_F(NativeNamesTest, ADropAndTheOpenDialogListTheFilesTheyName) {
  const std::string dropped = Document("in/caf\xE9.psd");
  const std::string picked = Document("pick/th\xE9.psd");
  TFrUtama& w = Start();

  QMimeData data;
  data.setUrls({NativeFileUrl(dropped)});
  const QPoint at = w.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  EXPECT_EQ(RowPaths(), std::vector<std::string>{dropped});

  // The dialog lists the file by Qt's text; choosing that entry lists its bytes.
  QTimer::singleShot(0, w.ofi, [&] {
    w.ofi->setDirectory(ShownPath(Root() + "/pick"));
    w.ofi->selectFile('"' + ShownPath("th\xE9.psd") + '"');
    QMetaObject::invokeMethod(w.ofi, "accept");
  });
  w.btaddfiles->click();
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{dropped, picked}));
  EXPECT_EQ(w.OpenDir, Root() + "/pick");
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();

  // The preview reads the selected row's file.
  w.PreviewImage1->trigger();
  ASSERT_TRUE(w.prev->isVisible());
  EXPECT_EQ(w.prev->imp()->Picture().Width(), 33);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

}  // namespace
