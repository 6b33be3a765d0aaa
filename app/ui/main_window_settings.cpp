// options.ini over the controls of the options page and the three folders.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "app/settings_folder.h"
#include "app/ui/main_window.h"
#include "platform/ini_file.h"
#include "platform/qt/edits.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void TFrUtama::LoadSettings() {
  const TIniFile SettingsIni(OptionsFilePath(SettingsDir));
  if (std::string open = SettingsIni.ReadString("InitDir", "Open", ""); !open.empty()) OpenDir = open;
  if (std::string add = SettingsIni.ReadString("InitDir", "Add", ""); !add.empty()) AddDir = add;
  if (std::string store = SettingsIni.ReadString("InitDir", "Store", ""); !store.empty()) {
    StoreDir = store;
    edprfolder->setText(Q(store));
  }

  if (SettingsIni.ReadString("RezOpt", "Mode", "0").empty()) {
    rbrznoClick();
  } else {
    if (SettingsIni.ReadInteger("RezOpt", "Mode", 0) == 0) rbrzno->setChecked(true);
    if (SettingsIni.ReadInteger("RezOpt", "Mode", 0) == 1) {
      edperc->setEnabled(true);
      edperc->SetText(Q(SettingsIni.ReadString("RezOpt", "Perc", "75")));
      rbrzperc->setChecked(true);
    }
    if (SettingsIni.ReadInteger("RezOpt", "Mode", 0) == 2) {
      edmaimwd->setEnabled(true);
      edmaimht->setEnabled(true);
      edmaimwd->SetText(Q(SettingsIni.ReadString("RezOpt", "Pxwd", "1024")));
      edmaimht->SetText(Q(SettingsIni.ReadString("RezOpt", "Pxht", "768")));
      rbrzpx->setChecked(true);
    }
  }

  if (SettingsIni.ReadString("NamingOpt", "Mode", "0").empty()) {
    rbnamedef->setChecked(true);
  } else {
    if (SettingsIni.ReadInteger("NamingOpt", "Mode", 0) == 0) rbnamedef->setChecked(true);
    if (SettingsIni.ReadInteger("NamingOpt", "Mode", 0) == 1) {
      edautopre->setEnabled(true);
      edautosuf->setEnabled(true);
      edautopre->setText(Q(SettingsIni.ReadString("NamingOpt", "Autpref", "Image")));
      edautosuf->setText(Q(SettingsIni.ReadString("NamingOpt", "Autsuff", "")));
      rbnameauto->setChecked(true);
    }
    if (SettingsIni.ReadInteger("NamingOpt", "Mode", 0) == 2) rbgroup->setChecked(true);
  }

  // An index outside the list shows no selection.
  auto setIndex = [](QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  setIndex(cbcase, SettingsIni.ReadInteger("NamingOpt", "CaseOpt", 0));
  setIndex(cbspace, SettingsIni.ReadInteger("NamingOpt", "SpaceOpt", 0));
  tbrjpgq->setValue(SettingsIni.ReadInteger("Savejpg", "Qlt", 90));
}

void TFrUtama::SaveSettings() {
  TIniFile SettingsIni(OptionsFilePath(SettingsDir));
  SettingsIni.WriteString("InitDir", "Add", AddDir);
  SettingsIni.WriteString("InitDir", "Store", StoreDir);
  SettingsIni.WriteString("InitDir", "Open", OpenDir);
  SettingsIni.WriteString("RezOpt", "Perc", edperc->Text().toStdString());
  SettingsIni.WriteString("RezOpt", "Pxwd", edmaimwd->Text().toStdString());
  SettingsIni.WriteString("RezOpt", "Pxht", edmaimht->Text().toStdString());
  SettingsIni.WriteInteger("RezOpt", "Mode", ResizeMode);
  SettingsIni.WriteInteger("NamingOpt", "Mode", NamingMode);
  SettingsIni.WriteString("NamingOpt", "Autpref", edautopre->text().toStdString());
  SettingsIni.WriteString("NamingOpt", "Autsuff", edautosuf->text().toStdString());
  SettingsIni.WriteInteger("NamingOpt", "CaseOpt", cbcase->currentIndex());
  SettingsIni.WriteInteger("NamingOpt", "SpaceOpt", cbspace->currentIndex());
  SettingsIni.WriteInteger("Savejpg", "Qlt", tbrjpgq->value());
}
