#pragma once
// The graphic base class with its virtual constructor and progress notification.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/numeric.h"

class TStream;
class TBitmap;
class TGraphic;

// Class reference for the virtual constructor: a graphic class is named by the
// address of its TGraphicClassInfo.
struct TGraphicClassInfo {
  const char* Name;
  const TGraphicClassInfo* Parent;        // null for TGraphic itself
  std::unique_ptr<TGraphic> (*Create)();  // null for classes never constructed as such
  bool InheritsFrom(const TGraphicClassInfo* ancestor) const {
    for (const TGraphicClassInfo* c = this; c; c = c->Parent)
      if (c == ancestor) return true;
    return false;
  }
};
using TGraphicClass = const TGraphicClassInfo*;

// Declares the class reference of a graphic class; pair with VANTRELL_GRAPHIC_CLASS in the .cpp.
#define VANTRELL_DECLARE_GRAPHIC_CLASS() \
  static TGraphicClass ClassInfo();      \
  TGraphicClass ClassType() const override { return ClassInfo(); }

// Defines Cls::ClassInfo() with Parent as ancestor; the class must be default-constructible.
#define VANTRELL_GRAPHIC_CLASS(Cls, ParentCls)                                                                  \
  TGraphicClass Cls::ClassInfo() {                                                                              \
    static const TGraphicClassInfo info{#Cls, ParentCls::ClassInfo(),                                           \
                                        []() -> std::unique_ptr<TGraphic> { return std::make_unique<Cls>(); }}; \
    return &info;                                                                                               \
  }

enum class TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TGraphic* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                                          const TRect& r, const std::string& msg)>;

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  static TGraphicClass ClassInfo();
  virtual TGraphicClass ClassType() const { return ClassInfo(); }

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }

  // Loads the graphic from the stream's current position.
  virtual void ReadFromStream(TStream& stream) = 0;

  // Draws this graphic at its own size with its top-left corner at (x, y) of the
  // canvas bitmap, clipped to it; palette pixels through their palette, no blending.
  virtual void DrawOnto(TBitmap& canvas, int32_t x, int32_t y) const = 0;

  TProgressEvent OnProgress;

 protected:
  void Progress(TProgressStage stage, uint8_t percentDone, bool redrawNow, const TRect& r, const std::string& msg) {
    if (OnProgress) OnProgress(this, stage, percentDone, redrawNow, r, msg);
  }
};
