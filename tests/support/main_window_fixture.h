#pragma once
// The main window in a temporary home, started as the program starts it
// (FormCreate, the other forms, the first showing); questions and error boxes are
// recorded and answered by the test. Tests of the window derive from MainWindowTest.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest/QTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "platform/qt/message_boxes.h"
#include "support/files.h"
#include "support/temp_home.h"

// Readable geometry in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << "QSize(" << s.width() << " x " << s.height() << ")"; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetQuestionHook([this](const QString& q) {
      questions.push_back(q);
      if (onQuestion) onQuestion();
      if (answers.empty()) return defaultAnswer;
      const bool a = answers.front();
      answers.pop_front();
      return a;
    });
    SetErrorBoxHook([this](const QString& text) {
      errors.push_back(text);
      if (onError) onError();
    });
  }
  void TearDown() override {
    window.reset();
    SetQuestionHook(nullptr);
    SetErrorBoxHook(nullptr);
  }

  std::filesystem::path SettingsFolder() const { return home.ConfigDir() / "Tessaloom" / "Freeware" / "Vantrell 1.51"; }
  std::filesystem::path OptionsFile() const { return SettingsFolder() / "options.ini"; }
  void WriteOptions(const std::string& text) {
    std::filesystem::create_directories(SettingsFolder());
    std::ofstream(OptionsFile()) << text;
  }
  std::string ReadOptions() const { return ReadFile(OptionsFile()); }

  // Creates, starts and shows the window as the program does.
  TFrUtama& Start() {
    window = std::make_unique<TFrUtama>();
    StartMainWindow(*window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  // A file in the temporary home, created empty.
  QString MakeFile(const std::string& relative) {
    const auto path = home.Root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return QString::fromStdString(path.string());
  }

  std::vector<QString> Rows() const;

  TempHome home;
  std::unique_ptr<TFrUtama> window;
  std::deque<bool> answers;    // to the coming questions, in order
  bool defaultAnswer = false;  // once answers has run out
  QStringList questions;
  QStringList errors;
  // Called as a question or an error box comes up, so that a test can note what the
  // window shows at that moment.
  std::function<void()> onQuestion, onError;
};
