// Fonts realized for drawing: fontconfig finds the face a LOGFONTA asks for,
// FreeType sizes it by GDI's height rule and renders its glyphs, which are
// cached per face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace hb::gdi {

struct Glyph {
  int left = 0, top = 0;  // bitmap origin relative to the pen position on the baseline (top: upwards)
  int width = 0, height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width x height, 0..255
};

class FontFace {
 public:
  // The face for a logical font, shared by every font that asks for the same
  // face at the same size; null only when the system has no usable font.
  static std::shared_ptr<FontFace> Realize(const LOGFONTA& lf);
  virtual ~FontFace() = default;

  const TEXTMETRICA& metrics() const { return metrics_; }
  const std::string& family() const { return family_; }
  // The glyph of a Windows-1252 character.
  virtual const Glyph& GlyphFor(unsigned char c) = 0;
  // Underline and strike-out bars: top offset from the baseline (downwards positive) and thickness.
  int underlineOffset = 1, underlineThickness = 1, strikeOffset = -3;

 protected:
  TEXTMETRICA metrics_{};
  std::string family_;
};

}  // namespace hb::gdi
