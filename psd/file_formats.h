#pragma once
// The file-format registry: which extensions each reader class reads, every
// registration mirrored into the picture loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphic.h"

// Format kinds of an extension, combined with |; stored only.
enum TFormatKind : uint8_t {
  fkLayered = 2,     // layered documents
  fkMultiImage = 4,  // several images in one file
  fkRaster = 8,
  fkVector = 16,
};

struct TClassEntry {
  TGraphicClass GraphicClass = nullptr;
  std::string Description;     // the class's common description; empty until one is given
  int32_t ExtensionCount = 0;  // extension entries that refer to this entry
};

struct TExtensionEntry {
  std::string Extension;    // without the dot, letter case as registered
  std::string Description;  // of this one extension; may be empty
  uint8_t FormatKinds = 0;
  TClassEntry* ClassEntry = nullptr;  // not owned
};

class TFileFormatList {
 public:
  TFileFormatList() = default;
  ~TFileFormatList();
  TFileFormatList(const TFileFormatList&) = delete;
  TFileFormatList& operator=(const TFileFormatList&) = delete;

  // Unregisters every class from the picture loader and forgets every entry.
  void RemoveAllFormats();
  // Index of the extension, letters A to Z matching a to z; -1 when absent or empty.
  int32_t IndexOfExtension(const std::string& extension) const;
  // Index of the entry of exactly this class (no test of inheritance); -1 when absent.
  int32_t IndexOfGraphicClass(TGraphicClass graphicClass) const;
  // Records the extension for the class and registers it with the picture loader
  // under the individual description, else the class's common one. An extension
  // recorded before raises "Attempt to register %s twice." unless replace is set,
  // which moves it to this class. An empty extension is ignored.
  void AddFileFormat(const std::string& extension, const std::string& commonDescription,
                     const std::string& individualDescription, uint8_t formatKinds, bool replace,
                     TGraphicClass graphicClass);
  // Removes one extension, or every extension of the class when the extension is
  // empty; a class is unregistered from the picture loader when its last one goes.
  void RemoveFileFormat(const std::string& extension, TGraphicClass graphicClass);

  const std::vector<std::unique_ptr<TClassEntry>>& ClassList() const { return classes_; }
  const std::vector<std::unique_ptr<TExtensionEntry>>& ExtensionList() const { return extensions_; }

 private:
  void LinkClassEntry(TExtensionEntry& entry, TGraphicClass graphicClass, const std::string& commonDescription);
  void RemoveClassEntry(const TClassEntry* entry);

  std::vector<std::unique_ptr<TClassEntry>> classes_;
  std::vector<std::unique_ptr<TExtensionEntry>> extensions_;
};

// The one registry, from InstallFileFormats to UninstallFileFormats.
extern TFileFormatList* FormatRegistry;

// Creates FormatRegistry and records the extensions of every reader class the
// platform offers, "psd" and "pdd" for TPSDGraphic among them. Runs at start-up,
// after RegisterPlatformPictureFormats; a second call does nothing.
void InstallFileFormats();
// Removes the registrations again and destroys FormatRegistry.
void UninstallFileFormats();
