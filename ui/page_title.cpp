#include "ui/page_title.h"

#include <cmath>
#include <string>
#include <vector>

#include "page/family_pages.h"

HBITMAP hbmTitles;

const int PageTitleRows[PAGE_COUNT] = {TITLE_BONES, TITLE_DUCK,   TITLE_PARROTS,
                                       TITLE_PIG,   TITLE_SPIDER, TITLE_BUY_ME};

namespace {

// The look of the title bands made at build time (tools/artgen: the plate,
// the ink, Liberation Sans Bold at 11 pixels, letters 0.8 pixels apart,
// centred, the baseline 9 rows down), so that a title drawn now sits on the
// plate as the delivered ones do.
constexpr COLORREF kPlate = RGB(0xF8, 0xED, 0xCF);
constexpr COLORREF kInk = RGB(0x3A, 0x21, 0x0E);
constexpr int kFontHeight = -11;
constexpr double kSpacing = 0.8;
constexpr int kBaseline = 9;

// The font draws single-byte (Latin-1) text: a name's UTF-8 is turned into
// that, '?' for what it cannot show.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code < 0x100 && code >= 0xA0 ? char(code) : '?';
      i += 2;
    } else {
      out += '?';
      for (++i; i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;) ++i;
    }
  }
  return out;
}

double TextWidth(HDC hdc, const std::string& text, std::vector<int>& advances) {
  advances.clear();
  double total = 0;
  for (char c : text) {
    SIZE size{};
    GetTextExtentPoint32A(hdc, &c, 1, &size);
    advances.push_back(size.cx);
    total += size.cx + kSpacing;
  }
  return text.empty() ? 0 : total - kSpacing;
}

}  // namespace

void DrawTitleText(HDC target, const std::string& title, int left, int top) {
  // Drawn in a band of its own, as the bands are: what reaches below the
  // baseline (a g, a y) is cut at the strip's edge, never left on the plate.
  HDC hdc = CreateCompatibleDC(target);
  HBITMAP band = CreateCompatibleBitmap(target, TITLE_WIDTH, TITLE_BAND_HEIGHT);
  HGDIOBJ oldBand = SelectObject(hdc, band);
  RECT strip{0, 0, TITLE_WIDTH, TITLE_BAND_HEIGHT};
  HBRUSH plate = CreateSolidBrush(kPlate);
  FillRect(hdc, &strip, plate);
  DeleteObject(plate);
  HFONT font = CreateFontA(kFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Liberation Sans");
  HGDIOBJ oldFont = SelectObject(hdc, font);
  std::string text = Latin1(title);
  std::vector<int> advances;
  // A name too long for the strip is cut where it still fits with an ellipsis.
  if (TextWidth(hdc, text, advances) > TITLE_WIDTH) {
    while (!text.empty() && TextWidth(hdc, text + "...", advances) > TITLE_WIDTH) text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += "...";
  }
  double x = std::round((TITLE_WIDTH - TextWidth(hdc, text, advances)) / 2);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, kInk);
  SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
  for (size_t k = 0; k < text.size(); ++k) {
    TextOutA(hdc, int(std::round(x)), kBaseline, &text[k], 1);
    x += advances[k] + kSpacing;
  }
  SelectObject(hdc, oldFont);
  DeleteObject(font);
  BitBlt(target, left, top, TITLE_WIDTH, TITLE_BAND_HEIGHT, hdc, 0, 0, SRCCOPY);
  SelectObject(hdc, oldBand);
  DeleteObject(band);
  DeleteDC(hdc);
}

void DrawTitleAt(HDC hdc, int page, int left, int top) {
  if (page >= PAGE_COUNT) {
    DrawTitleText(hdc, FamilyPageAt(page - PAGE_COUNT).title, left, top);
    return;
  }
  HDC titles = CreateCompatibleDC(hdc);
  SelectObject(titles, hbmTitles);
  BitBlt(hdc, left, top, TITLE_WIDTH, TITLE_BAND_HEIGHT, titles, 0, TITLE_BAND_HEIGHT * PageTitleRows[page], SRCCOPY);
  DeleteDC(titles);
}

void DrawPageTitle(HDC hdc) { DrawTitleAt(hdc, iCurrentPage, TITLE_LEFT, TITLE_TOP); }
