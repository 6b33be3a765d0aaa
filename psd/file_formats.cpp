/*
 * Maps file extensions to reader classes in two lists, and mirrors each change into the picture
 * loader. Each extension entry points at one class entry, and that class entry counts the
 * extension entries that refer to it. A class entry is destroyed when its last extension goes.
 * Both lists own their entries through unique_ptr, so the raw pointers between them stay valid as
 * the vectors grow. InstallFileFormats fills the one registry from a table of rows;
 * UninstallFileFormats removes some classes and extensions and leaves the rest to the destructor.
 */
#include "psd/file_formats.h"

#include <algorithm>

#include "platform/bitmap.h"
#include "platform/image_readers.h"
#include "platform/picture.h"
#include "psd/graex_graphic.h"
#include "psd/psd_graphic.h"

TFileFormatList* FormatRegistry = nullptr;

TFileFormatList::~TFileFormatList() { RemoveAllFormats(); }

void TFileFormatList::RemoveAllFormats() {
  // Unregistering goes once per class entry. The extension entries point into class entries that
  // are destroyed with classes_, so both lists are cleared together.
  for (const auto& entry : classes_) UnregisterPictureClass(entry->GraphicClass);
  classes_.clear();
  extensions_.clear();
}

int32_t TFileFormatList::IndexOfExtension(const std::string& extension) const {
  if (extension.empty()) return -1;
  // Both sides are lowered, so "JPG" finds an entry registered as "jpg" while the stored case is
  // kept.
  const std::string wanted = LowerCase(extension);
  for (size_t i = 0; i < extensions_.size(); ++i)
    if (LowerCase(extensions_[i]->Extension) == wanted) return static_cast<int32_t>(i);
  return -1;
}

int32_t TFileFormatList::IndexOfGraphicClass(TGraphicClass graphicClass) const {
  for (size_t i = 0; i < classes_.size(); ++i)
    if (classes_[i]->GraphicClass == graphicClass) return static_cast<int32_t>(i);
  return -1;
}

void TFileFormatList::AddFileFormat(const std::string& extension, const std::string& commonDescription,
                                    const std::string& individualDescription, uint8_t formatKinds, bool replace,
                                    TGraphicClass graphicClass) {
  if (extension.empty()) return;
  const int32_t index = IndexOfExtension(extension);
  TExtensionEntry* entry;
  // A new extension takes its description and kinds from this call; the kinds of an existing one
  // are never changed here.
  if (index < 0) {
    extensions_.push_back(std::make_unique<TExtensionEntry>());
    entry = extensions_.back().get();
    entry->Extension = extension;
    entry->Description = individualDescription;
    entry->FormatKinds = formatKinds;
    LinkClassEntry(*entry, graphicClass, commonDescription);
  } else {
    // With replace set and the same class, the lists stay as they are and only the loader
    // registration below is repeated.
    if (!replace) RaiseFormatError("Attempt to register %s twice.", {extension});
    entry = extensions_[static_cast<size_t>(index)].get();
    TClassEntry* previous = entry->ClassEntry;
    if (previous->GraphicClass != graphicClass) {
      // The extension keeps its description and kinds. The previous class stays
      // registered with the loader; the newer registration below wins there.
      LinkClassEntry(*entry, graphicClass, commonDescription);
      // previous is still valid even if LinkClassEntry grew classes_, because the entries sit
      // behind unique_ptr and do not move. It is destroyed only when this was its last extension.
      if (--previous->ExtensionCount == 0) RemoveClassEntry(previous);
    }
  }
  // For example, "vst" has no individual description, so it is registered under "Truevision
  // images", which "win" gave the Targa class before it.
  const std::string& description =
      individualDescription.empty() ? entry->ClassEntry->Description : individualDescription;
  RegisterPictureFormat(extension, description, graphicClass);
}

void TFileFormatList::LinkClassEntry(TExtensionEntry& entry, TGraphicClass graphicClass,
                                     const std::string& commonDescription) {
  const int32_t index = IndexOfGraphicClass(graphicClass);
  TClassEntry* classEntry;
  if (index < 0) {
    classes_.push_back(std::make_unique<TClassEntry>());
    classEntry = classes_.back().get();
    classEntry->GraphicClass = graphicClass;
  } else {
    classEntry = classes_[static_cast<size_t>(index)].get();
  }
  // An empty common description keeps the earlier one: "jpg" passes none, so TJPEGImage keeps "JPG
  // images" from "jfif".
  if (!commonDescription.empty()) classEntry->Description = commonDescription;
  ++classEntry->ExtensionCount;
  entry.ClassEntry = classEntry;
}

void TFileFormatList::RemoveClassEntry(const TClassEntry* entry) {
  // Destroys the entry, leaving any extension entry that still points at it dangling. Callers call
  // this only once no remaining extension refers to it.
  std::erase_if(classes_, [entry](const std::unique_ptr<TClassEntry>& e) { return e.get() == entry; });
}

void TFileFormatList::RemoveFileFormat(const std::string& extension, TGraphicClass graphicClass) {
  // With an extension given, graphicClass is not consulted: the entry found by extension alone
  // goes, whatever its class.
  if (!extension.empty()) {
    const int32_t index = IndexOfExtension(extension);
    if (index < 0) return;
    TClassEntry* classEntry = extensions_[static_cast<size_t>(index)]->ClassEntry;
    if (--classEntry->ExtensionCount == 0) {
      UnregisterPictureClass(classEntry->GraphicClass);
      RemoveClassEntry(classEntry);
    }
    extensions_.erase(extensions_.begin() + index);
    return;
  }
  const int32_t classIndex = IndexOfGraphicClass(graphicClass);
  if (classIndex < 0) return;
  TClassEntry* classEntry = classes_[static_cast<size_t>(classIndex)].get();
  // Walking backwards means each erase shifts only entries already visited; the loop stops early
  // once the count shows no extension of the class is left.
  for (size_t i = extensions_.size(); i-- > 0 && classEntry->ExtensionCount > 0;) {
    if (extensions_[i]->ClassEntry != classEntry) continue;
    --classEntry->ExtensionCount;
    extensions_.erase(extensions_.begin() + static_cast<ptrdiff_t>(i));
  }
  RemoveClassEntry(classEntry);
  UnregisterPictureClass(graphicClass);
}

namespace {

struct TInstallRow {
  const char* Extension;
  const char* CommonDescription;
  const char* IndividualDescription;
  uint8_t Kinds;
  TGraphicClass (*GraphicClass)();
};

// The rows whose reader the platform offers, in their order of installation. Not
// offered, so not installed: wmf, emf, eps, pcx, pcc, scr, rpf, rla, sgi, rgba, rgb,
// bw, cel, pic, pcd, cut and psp.
const TInstallRow InstallRows[] = {
    {"bmp", "Windows bitmaps", "", fkRaster, &TBitmap::ClassInfo},
    {"ico", "Windows icons", "", fkRaster, &TIcon::ClassInfo},
    {"jfif", "JPG images", "JFIF images", fkRaster, &TJPEGImage::ClassInfo},
    {"jpg", "", "JPG images", fkRaster, &TJPEGImage::ClassInfo},
    {"jpe", "", "JPE images", fkRaster, &TJPEGImage::ClassInfo},
    {"jpeg", "", "JPEG images", fkRaster, &TJPEGImage::ClassInfo},
    {"rle", "Windows bitmaps", "Run length encoded Windows bitmaps", fkRaster, &TBitmap::ClassInfo},
    {"dib", "", "Device independant Windows bitmaps", fkRaster, &TBitmap::ClassInfo},
    {"win", "Truevision images", "", fkRaster, &TTargaGraphic::ClassInfo},
    {"vst", "", "", fkRaster, &TTargaGraphic::ClassInfo},
    {"vda", "", "", fkRaster, &TTargaGraphic::ClassInfo},
    {"tga", "", "", fkRaster, &TTargaGraphic::ClassInfo},
    {"icb", "", "", fkRaster, &TTargaGraphic::ClassInfo},
    {"tiff", "Tagged image file format images", "Macintosh TIFF images", fkMultiImage | fkRaster,
     &TTIFFGraphic::ClassInfo},
    {"tif", "", "PC TIF images", fkMultiImage | fkRaster, &TTIFFGraphic::ClassInfo},
    {"fax", "", "GFI fax images", fkMultiImage | fkRaster, &TTIFFGraphic::ClassInfo},
    {"psd", "Photoshop images", "", fkLayered | fkRaster, &TPSDGraphic::ClassInfo},
    {"pdd", "", "", fkLayered | fkRaster, &TPSDGraphic::ClassInfo},
    {"ppm", "Portable map images", "Portable pixel map images", fkRaster, &TPPMGraphic::ClassInfo},
    {"pgm", "", "Portable gray map images", fkRaster, &TPPMGraphic::ClassInfo},
    {"pbm", "", "Portable bitmap images", fkRaster, &TPPMGraphic::ClassInfo},
    {"png", "Portable network graphic images", "", fkRaster, &TPNGGraphic::ClassInfo},
};

}  // namespace

void InstallFileFormats() {
  if (FormatRegistry) return;
  FormatRegistry = new TFileFormatList;
  // Rows go in without replace, so an extension repeated in the table would raise.
  for (const TInstallRow& row : InstallRows)
    FormatRegistry->AddFileFormat(row.Extension, row.CommonDescription, row.IndividualDescription, row.Kinds, false,
                                  row.GraphicClass());
}

void UninstallFileFormats() {
  if (!FormatRegistry) return;
  for (TGraphicClass cls :
       {TPSDGraphic::ClassInfo(), TTargaGraphic::ClassInfo(), TTIFFGraphic::ClassInfo(), TPPMGraphic::ClassInfo()})
    FormatRegistry->RemoveFileFormat("", cls);
  // Only rle and dib leave TBitmap here, so bmp keeps its count at 1 and the class stays
  // registered until the destructor.
  FormatRegistry->RemoveFileFormat("rle", TBitmap::ClassInfo());
  FormatRegistry->RemoveFileFormat("dib", TBitmap::ClassInfo());
  FormatRegistry->RemoveFileFormat("", TPNGGraphic::ClassInfo());
  // The rest (TBitmap, TIcon, TJPEGImage) is unregistered by the destructor.
  delete FormatRegistry;
  // Clearing the pointer lets a later InstallFileFormats build a new registry.
  FormatRegistry = nullptr;
}
