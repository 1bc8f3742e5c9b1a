#include "page/page_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/state.h"
#include "base/string_ids.h"
#include "base/strings.h"
#include "page/buffers.h"
#include "page/palette.h"

BITMAPFILEHEADER bmfPage;
PAGEBITMAPINFO bmiPage;
int32_t bPageLoaded;

namespace {

constexpr DWORD MONO_ROW_BUFFER = 832;  // rows of up to 6,656 pixels
constexpr DWORD FILE_HEADER_BYTES = sizeof(BITMAPFILEHEADER);
constexpr DWORD INFO_HEADER_BYTES = sizeof(BITMAPINFOHEADER);

void ShowMissing(const char* path) {
  char text[512];
  std::snprintf(text, sizeof text, LoadStr(IDS_PAGE_MISSING, 0), path);
  // as the child is told it, in the desktop's language
  WriteLog("Told: %s", text);
  MessageBoxA(hWndMain, text, LoadStr(IDS_PROGRAM_NAME, 1), MB_ICONWARNING | MB_OK);
}

void ShowNotAPage() { MessageBoxA(hWndMain, LoadStr(IDS_NOT_A_PAGE, 0), LoadStr(IDS_PROGRAM_NAME, 1), MB_OK); }

// Reads exactly `bytes` bytes, or reports that the file ended first.
bool ReadAll(HFILE file, void* to, DWORD bytes) {
  return _lread(file, to, bytes) == bytes;
}

// The one page shape fits every buffer that holds a page or a row of it, and
// its 8-bit rows need no padding.
static_assert(DWORD(PAGE_WIDTH) * PAGE_HEIGHT == PAGE_BUFFER_BYTES);
static_assert((PAGE_WIDTH + 31) / 32 * 4 <= MONO_ROW_BUFFER);
static_assert(PAGE_WIDTH % 4 == 0);

// Everything the header promises must fit the format, and the file must hold
// it. Only a 660 x 460 page is a page: the page buffers, the print image, the
// frame and the animations are all made for that shape.
bool FitsFormat(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, LONG fileSize) {
  if (info.biSize != INFO_HEADER_BYTES) return false;
  if (info.biWidth != PAGE_WIDTH || info.biHeight != PAGE_HEIGHT) return false;
  const int64_t w = info.biWidth, h = info.biHeight;
  int64_t pixelBytes;
  if (info.biBitCount == 1) {
    pixelBytes = (w + 31) / 32 * 4 * h;
  } else if (info.biBitCount == 8) {
    if (int64_t(info.biSizeImage) != w * h) return false;
    pixelBytes = w * h;
  } else {
    return false;
  }
  if (file.bfOffBits < FILE_HEADER_BYTES + INFO_HEADER_BYTES) return false;
  return int64_t(file.bfOffBits) + pixelBytes <= int64_t(fileSize);
}

// The program's own colors for the entries from `first` on; the rgbReserved
// bytes are never interpreted and stay as they were.
void TakeMasterColors(PAGEBITMAPINFO& info, DWORD first) {
  for (DWORD i = first; i < 256; ++i) {
    info.bmiColors[i].rgbRed = MasterPalette[i].red;
    info.bmiColors[i].rgbGreen = MasterPalette[i].green;
    info.bmiColors[i].rgbBlue = MasterPalette[i].blue;
  }
}

// How many of the 256 entries read are the file's own colors. Another
// program's 8-bit page may carry a shorter table (biClrUsed), and a table may
// end where its pixels begin: what the read took beyond it is pixel data.
DWORD ColorsInFile(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info) {
  DWORD colors = info.biClrUsed == 0 || info.biClrUsed > 256 ? 256 : info.biClrUsed;
  const DWORD room = (file.bfOffBits - FILE_HEADER_BYTES - INFO_HEADER_BYTES) / sizeof(RGBQUAD);
  return room < colors ? room : colors;
}

// Every page in memory has the one layout the program writes: 8 bits, 256
// colors, uncompressed, the pixels right after the colors (offset 1078). A
// page read from any other layout is therefore saved in this one, which reads
// back exactly and which any reader of bitmaps takes: writing the header as
// read over pixels put at 1078 would shift them or lose the page.
void NormaliseLayout(BITMAPFILEHEADER& file, PAGEBITMAPINFO& info) {
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  h.biClrUsed = 0;
  h.biSize = INFO_HEADER_BYTES;
  h.biSizeImage = DWORD(h.biWidth) * DWORD(h.biHeight);
  file.bfOffBits = FILE_HEADER_BYTES + sizeof info;
  file.bfSize = h.biSizeImage + file.bfOffBits;
}

}  // namespace

void ExpandMonoRow(const BYTE* src, BYTE* dst, int count) {
  for (int written = 0; written < count; ++src) {
    for (BYTE mask = 0x80; mask && written < count; mask >>= 1, ++written)
      *dst++ = (*src & mask) ? PAL_UNCOLORED : PAL_LINE;
  }
}

int LoadPage(const char* path) {
  HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) {
    ShowMissing(path);
    return 0;
  }
  // Read into locals: the page image changes only once the whole page is in.
  BITMAPFILEHEADER fileHeader{};
  PAGEBITMAPINFO info{};
  if (!ReadAll(file, &fileHeader, FILE_HEADER_BYTES) || fileHeader.bfType != PAGE_SIGNATURE) {
    _lclose(file);
    ShowNotAPage();
    return 0;
  }
  // A file of fewer than 256 colors (line art has two): this read runs on
  // into its pixels, which the seek below and the program's colors for the
  // entries the file lacks make harmless.
  const LONG fileSize = _llseek(file, 0, FILE_END);
  _llseek(file, LONG(FILE_HEADER_BYTES), FILE_BEGIN);
  UINT infoRead = _lread(file, &info, sizeof info);
  if (infoRead == UINT(HFILE_ERROR)) infoRead = 0;
  const bool eightBit = info.bmiHeader.biBitCount == 8;
  if (infoRead < INFO_HEADER_BYTES || (eightBit && infoRead < sizeof info) ||
      !FitsFormat(fileHeader, info.bmiHeader, fileSize)) {
    _lclose(file);
    ShowNotAPage();
    return 0;
  }

  const int w = info.bmiHeader.biWidth, h = info.bmiHeader.biHeight;
  std::vector<BYTE> pixels(size_t(w) * size_t(h));
  _llseek(file, LONG(fileHeader.bfOffBits), FILE_BEGIN);
  bool complete = true;
  if (!eightBit) {
    const DWORD rowBytes = (DWORD(w) + 31) / 32 * 4;
    BYTE row[MONO_ROW_BUFFER];
    for (int y = 0; y < h && complete; ++y) {
      complete = ReadAll(file, row, rowBytes);
      ExpandMonoRow(row, pixels.data() + size_t(y) * size_t(w), w);
    }
    TakeMasterColors(info, 0);
  } else {
    complete = ReadAll(file, pixels.data(), DWORD(pixels.size()));
    TakeMasterColors(info, ColorsInFile(fileHeader, info.bmiHeader));
  }
  NormaliseLayout(fileHeader, info);
  _lclose(file);
  if (!complete || !lpDib) {
    ShowNotAPage();
    return 0;
  }

  bmfPage = fileHeader;
  bmiPage = info;
  std::memcpy(lpDib, pixels.data(), pixels.size());
  bPageLoaded = 1;
  return 1;
}

int SavePage(const char* path) {
  if (!bPageLoaded || !lpDib) return 0;
  return WritePageFile(path, bmfPage, bmiPage, lpDib);
}

int WritePageFile(const char* path, const BITMAPFILEHEADER& file, const PAGEBITMAPINFO& info,
                  const BYTE* pixels) {
  const DWORD pixelBytes = DWORD(info.bmiHeader.biWidth) * DWORD(info.bmiHeader.biHeight);
  if (!pixels || pixelBytes > PAGE_BUFFER_BYTES) return 0;

  // The layout is the writer's to state, whatever the header in memory says:
  // the pixels go exactly where the written header puts them.
  BITMAPFILEHEADER fileHeader = file;
  PAGEBITMAPINFO header = info;
  NormaliseLayout(fileHeader, header);

  // The page goes to a new file beside the old one, which it replaces only
  // once it is whole and on the disk: a crash, a full disk or a power cut
  // leaves the old page or the new one, never half a page.
  const std::string fresh = std::string(path) + ".new";
  HFILE out = _lcreat(fresh.c_str(), 0);
  if (out == HFILE_ERROR) return 0;
  bool written = _lwrite(out, reinterpret_cast<LPCSTR>(&fileHeader), sizeof fileHeader) == sizeof fileHeader &&
                 _lwrite(out, reinterpret_cast<LPCSTR>(&header), sizeof header) == sizeof header &&
                 _lwrite(out, reinterpret_cast<LPCSTR>(pixels), pixelBytes) == pixelBytes &&
                 FlushFileBuffers(reinterpret_cast<HANDLE>(INT_PTR(out)));
  DWORD error = GetLastError();
  if (_lclose(out) == HFILE_ERROR && written) {
    written = false;
    error = GetLastError();
  }
  if (written && MoveFileExA(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 1;
  // The move may have failed only in flushing the folder after the page
  // was replaced; then the page is in its file, which is what counts.
  if (written && GetFileAttributesA(fresh.c_str()) == INVALID_FILE_ATTRIBUTES) return 1;
  if (written) error = GetLastError();
  DeleteFileA(fresh.c_str());
  // The reason is the write's or the move's, not the clearing up's.
  SetLastError(error);
  return 0;
}

int DrawPage(HDC hdc) {
  if (!lpDib) return 0;
  const int w = bmiPage.bmiHeader.biWidth, h = bmiPage.bmiHeader.biHeight;
  StretchDIBits(hdc, PAGE_LEFT, PAGE_TOP, w, h, 0, 0, w, h, lpDib,
                reinterpret_cast<const BITMAPINFO*>(&bmiPage), DIB_RGB_COLORS, SRCCOPY);
  return 1;
}

int DrawPagePart(HDC hdc, const RECT& area) {
  if (!lpDib) return 0;
  const int w = bmiPage.bmiHeader.biWidth, h = bmiPage.bmiHeader.biHeight;
  const int left = std::max(int(area.left), 0), top = std::max(int(area.top), 0);
  const int right = std::min(int(area.right), w), bottom = std::min(int(area.bottom), h);
  if (right <= left || bottom <= top) return 1;
  // The page is stored bottom row first: its source rectangle is measured
  // from the bottom.
  StretchDIBits(hdc, PAGE_LEFT + left, PAGE_TOP + top, right - left, bottom - top, left, h - bottom, right - left,
                bottom - top, lpDib, reinterpret_cast<const BITMAPINFO*>(&bmiPage), DIB_RGB_COLORS, SRCCOPY);
  return 1;
}
