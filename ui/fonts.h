// A face and the sizes made from it. Provisional: the dialogs that draw text
// arrive later; the objects exist now so that start-up keeps its order.
#pragma once

class FontSet {
 public:
  explicit FontSet(const char* face) : pszFace(face) {}
  virtual ~FontSet();

  const char* pszFace;
};

extern FontSet ArialFonts;
extern FontSet ArialBoldFonts;
