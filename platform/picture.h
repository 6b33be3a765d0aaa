#pragma once
// TPicture and the picture loader: graphic classes registered by file extension,
// the newest registration of an extension winning.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphic.h"

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  // Frees the previous graphic and holds the new one (null empties the picture).
  void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
  void Clear() { graphic_.reset(); }
  // Hands the graphic over; the picture becomes empty.
  std::unique_ptr<TGraphic> Release() { return std::move(graphic_); }

  int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
  int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

  // LoadPictureFile on this picture.
  void LoadFromFile(const std::string& fileName);

  // Receives the progress notifications of graphics this picture loads.
  TProgressEvent OnProgress;

 private:
  std::unique_ptr<TGraphic> graphic_;
};

struct TFileFormatEntry {
  std::string Extension;  // lower case, without the dot
  std::string Description;
  TGraphicClass GraphicClass;
};

// Registers a class for an extension (matched without regard to ASCII case).
void RegisterPictureFormat(const std::string& extension, const std::string& description, TGraphicClass graphicClass);
// Removes every registration of the class and of its descendants.
void UnregisterPictureClass(TGraphicClass graphicClass);
// The class registered last for the extension (without the dot), or null.
TGraphicClass FindPictureClass(const std::string& extension);
// The registrations, oldest first.
const std::vector<TFileFormatEntry>& RegisteredPictureFormats();

// Loads a file into the picture through the class registered for its extension:
// "Unknown picture file extension (.%s)" without one; the file is opened for
// reading with other writers denied and closed afterwards; on failure the new
// graphic is freed and the picture keeps its previous graphic.
void LoadPictureFile(TPicture& picture, const std::string& fileName);

// The ASCII-only case conversions of the system.
std::string LowerCase(std::string s);
std::string UpperCase(std::string s);
