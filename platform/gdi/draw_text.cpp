// DrawTextA: formatted text in a rectangle, with line breaks, word wrapping,
// alignment and '&' prefixes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "gdi/text.h"

using namespace hb::gdi;

namespace {

// A line ready to be measured and drawn: the '&' marks are gone from `text`, and `underlined`
// indexes this stripped string, not the caller's.
struct Line {
  std::string text;
  std::vector<int> underlined;  // positions in `text` of prefixed characters
};

// Resolves '&' prefixes: "&&" is a literal '&', "&x" underlines x.
Line StripPrefixes(const std::string& in, bool prefixes) {
  Line line;
  if (!prefixes) {
    line.text = in;
    return line;
  }
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '&') {
      line.text += in[i];
    } else if (i + 1 < in.size()) {
      // The position is taken before the character is appended, so it is the index that character
      // will have: "a&bc" becomes "abc" with 1 recorded. A lone '&' at the very end has nothing to
      // mark and is dropped.
      if (in[i + 1] != '&') line.underlined.push_back(int(line.text.size()));
      line.text += in[++i];
    }
  }
  return line;
}

std::string ExpandTabs(const std::string& in) {
  std::string out;
  for (char ch : in) {
    if (ch != '\t') {
      out += ch;
      continue;
    }
    // A tab adds at least one space, hence do-while: from length 2 it adds 6 spaces, from length 8
    // it adds another 8.
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text, bool single) {
  // Starting with one empty line keeps back() valid from the first character and makes empty text
  // count as one line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch != '\r' && ch != '\n') {
      lines.back() += ch;
      continue;
    }
    if (single) continue;  // one line: breaks are not shown
    // CR LF is a single break; a CR or LF standing alone is a break too.
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.emplace_back();
  }
  return lines;
}

// Greedy word wrap: a line breaks at the last space that keeps it within
// `width`; a word wider than that stands on a line of its own.
void Wrap(FontFace& face, const Line& line, int width, std::vector<Line>& out) {
  const std::string& t = line.text;
  // End of the next word at or after `from`, with the spaces before it counted in; the end of the
  // text when only spaces remain. In "ab  cd" it gives 2 from 0 and 6 from 2.
  auto wordEnd = [&](size_t from) {
    const size_t word = t.find_first_not_of(' ', from);
    const size_t end = word == std::string::npos ? std::string::npos : t.find(' ', word);
    return end == std::string::npos ? t.size() : end;
  };
  size_t start = 0;
  // The body runs before the test so that an empty line still yields one empty piece and blank
  // lines keep their height.
  do {
    // The first word always goes; more follow while the line still fits.
    size_t end = wordEnd(start);
    while (end < t.size()) {
      const size_t next = wordEnd(end);
      // The whole candidate is measured from `start`, spaces between the words included; a run
      // exactly `width` wide still fits.
      if (RunWidth(face, t.data() + start, int(next - start)) > width) break;
      end = next;
    }
    Line piece;
    piece.text = t.substr(start, end - start);
    // Positions are rebased to the piece: with start 4, an underline at 5 becomes 1.
    for (int u : line.underlined) {
      if (u >= int(start) && u < int(end)) piece.underlined.push_back(u - int(start));
    }
    out.push_back(piece);
    // Spaces at the break belong to neither line, so the next piece starts with a word.
    start = t.find_first_not_of(' ', end);
  } while (start != std::string::npos && start < t.size());
}

}  // namespace

// Lays out all lines before drawing, because alignment and DT_CALCRECT need the finished
// measurements. A negative cchText means the text is zero-terminated. Returns 0 when the DC, its
// face, the rectangle or the text is missing.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  DeviceContext* dc = LookupDC(hdc);
  FontFace* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || !lprc || !lpchText) return 0;
  std::string text(lpchText, cchText < 0 ? std::strlen(lpchText) : size_t(cchText));
  if (format & DT_EXPANDTABS) text = ExpandTabs(text);
  const bool single = format & DT_SINGLELINE;
  const int width = lprc->right - lprc->left;

  std::vector<Line> lines;
  for (const std::string& raw : SplitLines(text, single)) {
    // Prefixes go before wrapping, so the '&' marks take up no width when lines are fitted.
    Line line = StripPrefixes(raw, !(format & DT_NOPREFIX));
    if ((format & DT_WORDBREAK) && !single) {
      Wrap(*face, line, width, lines);
    } else {
      lines.push_back(line);
    }
  }

  const TEXTMETRICA& tm = face->metrics();
  const int lineHeight = tm.tmHeight + (format & DT_EXTERNALLEADING ? tm.tmExternalLeading : 0);
  const int height = lineHeight * int(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, RunWidth(*face, l.text.data(), int(l.text.size())));

  int top = lprc->top;
  // For a rectangle from 10 to 50 and a line height of 16, centring gives top 22 and bottom
  // alignment 34. Text taller than the rectangle starts above its top when bottom-aligned.
  if (single && (format & DT_VCENTER)) {
    top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = lprc->bottom - lineHeight;
  }
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + height;
    return height;
  }

  const POINT o = dc->offset();
  const RECT clip{lprc->left + o.x, lprc->top + o.y, lprc->right + o.x, lprc->bottom + o.y};
  const RECT* clipTo = format & DT_NOCLIP ? nullptr : &clip;
  const Paint bar = Paint::Solid(DevicePixel(*dc, dc->s.textColor));
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const int n = int(l.text.size());
    const int w = RunWidth(*face, l.text.data(), n);
    int x = lprc->left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle overhangs on both sides: width 100 and w 120 shift x by
      // -10.
      x += (width - w) / 2;
    } else if (format & DT_RIGHT) {
      x = lprc->right - w;
    }
    const int sx = x + o.x, sy = top + int(i) * lineHeight + o.y, baseline = sy + tm.tmAscent;
    if (!(format & DT_PREFIXONLY)) {
      if (dc->s.bkMode == OPAQUE) FillBackground(*dc, {sx, sy, sx + w, sy + tm.tmHeight}, clipTo);
      DrawRun(*dc, *face, sx, baseline, l.text.data(), n, nullptr, clipTo);
    }
    if (format & DT_HIDEPREFIX) continue;
    for (int u : l.underlined) {
      // The bar starts where the text before the character ends, and is as wide as that
      // character's advance.
      const int ux = sx + RunWidth(*face, l.text.data(), u);
      const int uw = face->GlyphFor(static_cast<unsigned char>(l.text[size_t(u)])).advance;
      RECT r{ux, baseline + face->underlineOffset, ux + uw, baseline + face->underlineOffset + face->underlineThickness};
      // FillSurfaceRect is given no clip rectangle, so the bar is cut to it here.
      if (clipTo) {
        r = {std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
             std::min(r.bottom, clip.bottom)};
      }
      FillSurfaceRect(*dc, r, bar);
    }
  }
  // With vertical centring or bottom alignment the result reaches from the
  // rectangle's top to the bottom of the text.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - lprc->top + lineHeight;
  return height;
}
