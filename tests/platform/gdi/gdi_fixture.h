// Small helpers for drawing into tiny bitmaps and reading pixels back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows.h"

namespace hb::gdi::testing {

// A memory DC holding a fresh 32-bit bitmap filled with one color.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : w_(w), h_(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    old_ = SelectObject(dc, bitmap);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc, old_);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) SetPixel(dc, x, y, c);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // The canvas as rows of characters, one per pixel, from a color legend.
  std::vector<std::string> Picture(const std::vector<std::pair<COLORREF, char>>& legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < h_; ++y) {
      std::string row;
      for (int x = 0; x < w_; ++x) {
        char ch = '?';
        for (auto& [color, c] : legend)
          if (At(x, y) == color) ch = c;
        row += ch;
      }
      rows.push_back(row);
    }
    return rows;
  }

  HDC dc;
  HBITMAP bitmap;

 private:
  int w_, h_;
  HGDIOBJ old_;
};

// A BITMAPINFO with room for a full color table.
struct DibHeader {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};

  DibHeader(int w, int h, int bpp, std::vector<COLORREF> table = {}) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = WORD(bpp);
    header.biCompression = BI_RGB;
    header.biClrUsed = DWORD(table.size());
    for (size_t i = 0; i < table.size(); ++i)
      colors[i] = {GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

}  // namespace hb::gdi::testing
