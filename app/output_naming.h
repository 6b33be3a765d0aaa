#pragma once
// The name of a row's output file: one pure function of the source path and the
// naming options, and the joins with the store folder that the job makes.

#include <cstdint>
#include <string>

#include "app/defaults.h"
#include "platform/file_paths.h"

// Naming modes, as the radios of the options page set them.
inline constexpr int32_t NamingTranslatePath = 0;
inline constexpr int32_t NamingAutonumber = 1;
inline constexpr int32_t NamingSubFolderByPath = 2;

struct TOutputName {
  std::string SubFolder;  // one folder level below the store folder; naming mode 2 only, else empty
  std::string BaseName;   // the file name without its extension
  std::string Extension;  // ".jpg", or ".JPG" with the upper-case option
};

struct TNamingOptions {
  int32_t NamingMode = NamingTranslatePath;
  std::string Prefix = DefaultPrefix;  // autonumber only
  std::string Suffix;                  // autonumber only
  int32_t CaseOption = 0;              // 0 no change, 1 lower, 2 upper; anything else acts as 0
  int32_t SpacesOption = 0;            // 0 no change, 1 blanks to "-", 2 blanks to "_"; anything else acts as 0
};

// rowIndex counts from 0; rowCount (at least 1) sets the digits of the autonumber.
// Paths are taken apart with the delimiters of form.
TOutputName BuildOutputName(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount,
                            const TNamingOptions& options, const TPathDelimiters& form = NativePathDelimiters);

// The folder that receives the file: the store folder itself, or in naming mode 2
// the store folder, a separator and the sub-folder. The separator is added even
// when the store folder ends in one.
std::string OutputFolder(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                         const TPathDelimiters& form = NativePathDelimiters);
// OutputFolder, a separator, the base name and the extension.
std::string OutputFilePath(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                           const TPathDelimiters& form = NativePathDelimiters);

// A prefix or suffix may hold separators or "..", and a source folder may end in
// ".."; such a name would put the file elsewhere than in the store folder or its
// one sub-folder. Raises EFCreateError "Cannot create file "%s". %s" with the
// output path and the reason, before anything is created, for a file name (or,
// in naming mode 2, a sub-folder) that is not one plain name:
// - one holding NUL, which no path handed to the system may hold: the system's
//   text for an invalid argument;
// - one that leads outside the store folder (a ".." above it, a drive delimiter):
//   OutsideStoreFolderReason;
// - one holding a folder separator ("/", or the form's separator) that stays
//   inside: FolderSeparatorReason.
// An empty sub-folder, or ".", is the store folder itself.
void CheckOutputName(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                     const TPathDelimiters& form = NativePathDelimiters);
inline constexpr const char* OutsideStoreFolderReason = "The name leads outside the store folder";
inline constexpr const char* FolderSeparatorReason = "The name holds a folder separator";
