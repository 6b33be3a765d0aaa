/*
 * The constructor creates a unique folder and a .config inside it, records the previous values of
 * both variables, then sets them. The destructor puts the recorded values back and deletes the
 * folder.
 */
#pragma once
// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the lifetime of
// the object, so that tests never touch the real home folder.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so pattern then holds the created path;
    // tests cannot go on without it.
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / ".config");
    // Saving must happen before setenv, or the test folder would be recorded as the original.
    Save("HOME", oldHome_, hadHome_);
    Save("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
  }
  ~TempHome() {
    Restore("HOME", oldHome_, hadHome_);
    Restore("XDG_CONFIG_HOME", oldConfig_, hadConfig_);
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would restore the variables and delete the same folder a second time.
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ConfigDir() const { return root_ / ".config"; }

 private:
  static void Save(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    if (had) value = v;
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    // A variable that was unset before is unset again rather than left empty.
    if (had)
      ::setenv(name, value.c_str(), 1);
    else
      ::unsetenv(name);
  }

  std::filesystem::path root_;
  std::string oldHome_, oldConfig_;
  bool hadHome_ = false, hadConfig_ = false;
};
