// options.ini over the controls of the options page and the three folders: the
// controls are copied into the option values and back; the file's rules are the
// settings mapping's.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "app/settings.h"
#include "app/settings_folder.h"
#include "app/ui/main_window.h"
#include "platform/ini_file.h"
#include "platform/qt/edits.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TSettings TFrUtama::CurrentSettings() const {
  TSettings s;
  s.OpenDir = OpenDir;
  s.AddDir = AddDir;
  s.StoreDir = StoreDir;
  s.ResizeMode = ResizeMode;
  s.Percent = edperc->Text().toStdString();
  s.MaxWidth = edmaimwd->Text().toStdString();
  s.MaxHeight = edmaimht->Text().toStdString();
  s.NamingMode = NamingMode;
  s.Prefix = edautopre->text().toStdString();
  s.Suffix = edautosuf->text().toStdString();
  s.CaseOption = cbcase->currentIndex();
  s.SpacesOption = cbspace->currentIndex();
  s.Quality = tbrjpgq->value();
  return s;
}

void TFrUtama::LoadSettings() {
  TSettings s = CurrentSettings();
  ::LoadSettings(TIniFile(OptionsFilePath(SettingsDir)), s);
  if (!s.OpenDir.empty()) OpenDir = s.OpenDir;
  if (!s.AddDir.empty()) AddDir = s.AddDir;
  if (!s.StoreDir.empty()) {
    StoreDir = s.StoreDir;
    SetStoreFolderPath(s.StoreDir);
  }
  edperc->SetText(Q(s.Percent));
  edmaimwd->SetText(Q(s.MaxWidth));
  edmaimht->SetText(Q(s.MaxHeight));
  // Checking a radio runs its rule; an unknown mode checks none.
  if (QRadioButton* r = s.ResizeMode == rmNone         ? rbrzno
                        : s.ResizeMode == rmPercentage ? rbrzperc
                        : s.ResizeMode == rmPixels     ? rbrzpx
                                                       : nullptr)
    r->setChecked(true);
  edautopre->setText(Q(s.Prefix));
  edautosuf->setText(Q(s.Suffix));
  if (QRadioButton* r = s.NamingMode == NamingTranslatePath     ? rbnamedef
                        : s.NamingMode == NamingAutonumber      ? rbnameauto
                        : s.NamingMode == NamingSubFolderByPath ? rbgroup
                                                                : nullptr)
    r->setChecked(true);
  // The rules run also where the radio was checked already, so that the edits
  // match the radios at once rather than when the options page first shows.
  UpdateResizeControls();
  UpdateNamingControls();
  cbcase->setCurrentIndex(s.CaseOption);
  cbspace->setCurrentIndex(s.SpacesOption);
  tbrjpgq->setValue(s.Quality);
}

void TFrUtama::SaveSettings() {
  TIniFile SettingsIni(OptionsFilePath(SettingsDir));
  ::SaveSettings(SettingsIni, CurrentSettings());
}
