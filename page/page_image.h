// The page file format and the one page held in memory.
//
// A page file is a BMP file whose signature is "CO": 1-bit line art as
// delivered (a 0 bit is line, a 1 bit background) or an 8-bit page as saved,
// with the program's palette, the child's colors and, in bfReserved1, the
// cleared flag. In memory the page is always 8-bit: lpDib, bottom row first.
#pragma once

#include <windows.h>

#include <vector>

constexpr WORD PAGE_SIGNATURE = 0x4F43;  // "CO" read as a little-endian word
constexpr int PAGE_WIDTH = 660;
constexpr int PAGE_HEIGHT = 460;
constexpr int PAGE_LEFT = 70;
constexpr int PAGE_TOP = 70;

// The header and colors handed to drawing and printing: a BITMAPINFO with
// room for all 256 colors.
struct PAGEBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(PAGEBITMAPINFO) == 1064);

extern BITMAPFILEHEADER bmfPage;
extern PAGEBITMAPINFO bmiPage;
// Set by the first successful LoadPage: until then the page image holds no page.
extern int32_t bPageLoaded;

// A page file read whole into memory, in the layout the program writes
// whatever the file's.
struct PAGEFILE {
  BITMAPFILEHEADER file;
  PAGEBITMAPINFO info;
  std::vector<BYTE> pixels;  // PAGE_WIDTH x PAGE_HEIGHT, bottom row first
};
enum class PageRead { Read, Missing, NotAPage };
// Reads the page file at `path` into `page`; shows nothing, touches no
// program state. `page` is meaningful only when the result is Read.
PageRead ReadPageFile(const char* path, PAGEFILE* page);
// 1 when the page image now holds the page, in the layout the program
// writes whatever the file's; 0 after the message for a missing file or a
// file that is not a page, with the image untouched.
int LoadPage(const char* path);
// 1 when the page is safely in its file; 0 when it could not be written, or
// no page has been loaded, with the file as it was and the reason in
// GetLastError. Shows nothing.
int SavePage(const char* path);
// SavePage for a page image other than the one shown.
int WritePageFile(const char* path, const BITMAPFILEHEADER& file, const PAGEBITMAPINFO& info,
                  const BYTE* pixels);
// 1-bit pixels, most significant bit first, to PAL_UNCOLORED (set) and PAL_LINE (clear).
void ExpandMonoRow(const BYTE* src, BYTE* dst, int count);
// The page 1:1 at (70, 70); 0 when there is no pixel buffer.
int DrawPage(HDC hdc);
// The part `area` of it (page pixels, rows from the top) where the whole page
// would put it, through the same call with a source rectangle.
int DrawPagePart(HDC hdc, const RECT& area);
