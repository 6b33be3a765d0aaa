/*
 * Keeps one process-wide list of graphic classes, keyed by lower-cased extension, and uses it to
 * load files into a TPicture. Registering appends to the list. Lookup scans from the newest entry
 * back, so a later registration hides an earlier one for the same extension. Unregistering removes
 * a class together with its descendants. LoadPictureFile finds the class from the file name's
 * extension, creates a graphic, relays its progress to the picture while reading, and hands the
 * graphic to the picture only after the read returns.
 */
#include "platform/picture.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// A function-local static is built on first use, so registrations made from other static
// initialisers find the list ready whatever order those initialisers run in.
std::vector<TFileFormatEntry>& Formats() {
  static std::vector<TFileFormatEntry> formats;
  return formats;
}

// The extension of a file name without the dot: the text after the last dot of
// the last path component, empty when there is none.
std::string ExtensionOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory: "dir.v2/file" has the last dot before the
  // last slash and gives "", not "v2/file".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return fileName.substr(dot + 1);
}

}  // namespace

// Only the bytes A to Z are shifted; bytes of multibyte UTF-8 characters pass through unchanged.
std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void RegisterPictureFormat(const std::string& extension, const std::string& description, TGraphicClass graphicClass) {
  Formats().push_back({LowerCase(extension), description, graphicClass});
}

void UnregisterPictureClass(TGraphicClass graphicClass) {
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(),
                         [&](const TFileFormatEntry& e) { return e.GraphicClass->InheritsFrom(graphicClass); }),
          f.end());
}

TGraphicClass FindPictureClass(const std::string& extension) {
  std::string ext = LowerCase(extension);
  const auto& f = Formats();
  // Newest first: with "bmp" registered twice, the later class is returned.
  for (auto it = f.rbegin(); it != f.rend(); ++it)
    if (it->Extension == ext) return it->GraphicClass;
  return nullptr;
}

const std::vector<TFileFormatEntry>& RegisteredPictureFormats() { return Formats(); }

void LoadPictureFile(TPicture& picture, const std::string& fileName) {
  std::string ext = LowerCase(ExtensionOf(fileName));
  TGraphicClass cls = FindPictureClass(ext);
  // A class with no Create function counts as an unknown extension too.
  if (!cls || !cls->Create) throw EInvalidGraphic(msg::UnknownExtension, {ext});
  std::unique_ptr<TGraphic> graphic = cls->Create();
  // The relay reads picture.OnProgress at each event, so a handler set or replaced during the load
  // is used from then on.
  graphic->OnProgress = [&picture](TGraphic* sender, TProgressStage stage, uint8_t percent, bool redraw, const TRect& r,
                                   const std::string& m) {
    if (picture.OnProgress) picture.OnProgress(sender, stage, percent, redraw, r, m);
  };
  {
    // The inner scope closes the file before the graphic reaches the picture; if ReadFromStream
    // throws, the unique_ptr frees the new graphic and the picture keeps its old one.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    graphic->ReadFromStream(stream);
  }
  // Clears the relay, which holds a reference to the picture, before the picture takes ownership
  // of the graphic.
  graphic->OnProgress = nullptr;
  picture.SetGraphic(std::move(graphic));
}

void TPicture::LoadFromFile(const std::string& fileName) { LoadPictureFile(*this, fileName); }
