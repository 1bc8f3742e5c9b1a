// Logical fonts, text metrics and single-line text output.
#include "gdi/text.h"

#include <algorithm>
#include <cstring>

#include "gdi/raster.h"

namespace hb::gdi {
namespace {

// Rectangles that do not overlap give a reversed result, so callers must check that right exceeds
// left and bottom exceeds top, or pass it to a fill that ignores such rectangles.
RECT Intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

inline uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned d = dst >> shift & 0xFF, s = src >> shift & 0xFF;
    // Adding 127 rounds to the nearest value: s = 200 over d = 0 at a = 200 gives 40127 / 255 =
    // 157, where plain division would give 156.
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

FontFace* FaceOf(DeviceContext& dc) {
  Font* font = dc.s.font;
  if (!font) return nullptr;
  // The face is kept in the Font, so realization is not repeated for later calls once it succeeds.
  // The pointer returned is borrowed from the Font.
  if (!font->face) font->face = FontFace::Realize(font->log);
  return font->face.get();
}

int RunWidth(FontFace& face, const char* s, int n, const INT* dx) {
  int w = 0;
  // The cast keeps character codes above 127 from turning negative where char is signed. A dx
  // entry replaces the glyph's own advance entirely.
  for (int i = 0; i < n; ++i) w += dx ? dx[i] : face.GlyphFor(static_cast<unsigned char>(s[i])).advance;
  return w;
}

void FillBackground(DeviceContext& dc, const RECT& r, const RECT* clip) {
  const RECT area = clip ? Intersection(r, *clip) : r;
  FillSurfaceRect(dc, area, Paint::Solid(DevicePixel(dc, dc.s.bkColor)));
}

void DrawRun(DeviceContext& dc, FontFace& face, int x, int baseline, const char* s, int n,
             const INT* dx, const RECT* clip) {
  const uint32_t color = DevicePixel(dc, dc.s.textColor);
  const bool mono = dc.mono();
  const int start = x;
  // A run is shown as one: the bounds of its glyphs.
  RECT drawn{};
  for (int i = 0; i < n; ++i) {
    const Glyph& g = face.GlyphFor(static_cast<unsigned char>(s[i]));
    // g.top counts upwards from the baseline, hence the subtraction: baseline 20, top 9 and height
    // 12 cover rows 11 to 22.
    const RECT box{x + g.left, baseline - g.top, x + g.left + g.width, baseline - g.top + g.height};
    for (const RECT& c0 : dc.clip) {
      const RECT c = Intersection(clip ? Intersection(c0, *clip) : c0, box);
      if (c.right > c.left && c.bottom > c.top)
        drawn = drawn.right > drawn.left ? DeviceContext::Union(drawn, c) : c;
      for (int y = c.top; y < c.bottom; ++y) {
        // Coverage holds one byte per pixel in rows of g.width, indexed from the unclipped box, so
        // clipping the top or left still finds the right byte.
        const uint8_t* cov = g.coverage.data() + size_t(y - box.top) * size_t(g.width);
        uint32_t* row = dc.Row(y);
        for (int px = c.left; px < c.right; ++px) {
          const unsigned a = cov[px - box.left];
          if (a == 0) continue;
          // A monochrome bitmap takes the glyph where it is at least half covered.
          if (mono) {
            if (a >= 128) row[px] = color;
          } else {
            // Full coverage would blend to exactly the text color, so the shortcut saves only the
            // arithmetic.
            row[px] = a == 255 ? color : Blend(row[px], color, a);
          }
        }
      }
    }
    x += dx ? dx[i] : g.advance;
  }
  dc.AddDrawn(drawn);
  const TEXTMETRICA& tm = face.metrics();
  const Paint bar = Paint::Solid(color);
  // x has by now advanced past the whole run, so a bar spans from start to the end of the last
  // advance, spaces included. It must therefore be drawn after the glyph loop.
  auto drawBar = [&](int top) {
    RECT r{start, top, x, top + face.underlineThickness};
    if (clip) r = Intersection(r, *clip);
    FillSurfaceRect(dc, r, bar);
  };
  if (tm.tmUnderlined) drawBar(baseline + face.underlineOffset);
  if (tm.tmStruckOut) drawBar(baseline + face.strikeOffset);
}

}  // namespace hb::gdi

using namespace hb::gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) return nullptr;
  auto font = std::make_unique<Font>();
  font->log = *lplf;
  // The caller's name may fill the whole array without a terminator, so one is forced into the
  // last byte.
  font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(RegisterObject(std::move(font)));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                  DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  // Comparing with zero comes before narrowing: a flag of 0x100 cut to a byte would read as false.
  lf.lfItalic = BYTE(bItalic != 0);
  lf.lfUnderline = BYTE(bUnderline != 0);
  lf.lfStrikeOut = BYTE(bStrikeOut != 0);
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  // The structure starts zeroed and the last byte is never copied to, so a long name is cut and
  // still terminated. A null name leaves the field empty.
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  DeviceContext* dc = LookupDC(hdc);
  FontFace* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || !lptm) return FALSE;
  *lptm = face->metrics();
  return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  DeviceContext* dc = LookupDC(hdc);
  FontFace* face = dc ? FaceOf(*dc) : nullptr;
  if (!face) return 0;
  const std::string& name = face->family();
  // A null buffer asks for the size with the terminator, while a copy returns the length without
  // it: "Arial" gives 6 here and 5 below. With c = 4 the copy is "Ari" and the result 3.
  if (!lpName) return int(name.size()) + 1;
  if (c <= 0) return 0;
  const size_t n = std::min(name.size(), size_t(c - 1));
  std::memcpy(lpName, name.data(), n);
  lpName[n] = '\0';
  return int(n);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  DeviceContext* dc = LookupDC(hdc);
  FontFace* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
  psizl->cx = RunWidth(*face, lpString, c);
  // The height comes from the font, not the characters, so an empty string still measures one line
  // high with zero width.
  psizl->cy = face->metrics().tmHeight;
  return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                 UINT c, const INT* lpDx) {
  DeviceContext* dc = LookupDC(hdc);
  FontFace* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || (c > 0 && !lpString)) return FALSE;
  const POINT o = dc->offset();
  RECT rect{};
  if (lprect) rect = {lprect->left + o.x, lprect->top + o.y, lprect->right + o.x, lprect->bottom + o.y};
  // This fill depends on neither the background mode nor the text, so a call with c = 0 can be
  // used just to paint a rectangle.
  if (lprect && (options & ETO_OPAQUE)) FillBackground(*dc, rect, nullptr);

  const UINT align = dc->s.textAlign;
  // With TA_UPDATECP the x and y arguments are ignored and the current position is used instead.
  if (align & TA_UPDATECP) x = dc->s.position.x, y = dc->s.position.y;
  const int n = int(c);
  const int width = RunWidth(*face, lpString, n, lpDx);
  const TEXTMETRICA& tm = face->metrics();
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the full masks
  // must be tested first; otherwise centred text would be taken for right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    left -= width / 2;
  } else if (align & TA_RIGHT) {
    left -= width;
  }
  // By default y is the top of the line. With ascent 12, descent 3 and y = 100 the baseline is
  // 112, against 97 for TA_BOTTOM and 100 for TA_BASELINE.
  int baseline = y + tm.tmAscent;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = y;
  } else if (align & TA_BOTTOM) {
    baseline = y - tm.tmDescent;
  }
  if (align & TA_UPDATECP) {
    // The position moves on by the width for left-aligned text, back by it for right-aligned text,
    // and stays for centred text.
    const int moved = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
    dc->s.position.x += moved;
  }

  const RECT* clip = lprect && (options & ETO_CLIPPED) ? &rect : nullptr;
  // The offset is added only here, which leaves the stored position free of it.
  const int sx = left + o.x, sb = baseline + o.y;
  // The background must precede the glyphs or it would cover them.
  if (dc->s.bkMode == OPAQUE) FillBackground(*dc, {sx, sb - tm.tmAscent, sx + width, sb + tm.tmDescent}, clip);
  DrawRun(*dc, *face, sx, sb, lpString, n, lpDx, clip);
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  // A negative count would become a huge one in the conversion to UINT.
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}
