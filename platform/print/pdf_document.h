// A PDF document of sheets of one size, each a page showing one picture at
// the printer's resolution. It is written as it is made: a page's rows are
// deflated as they come, so that no more than the compressed document is
// ever held, however large the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace hb::print {

class PdfDocument {
 public:
  // Sheets of width x length points.
  PdfDocument(double width, double length);

  // A page whose picture is `columns` x `rows` pixels with its top left
  // corner at (left, top) points from the sheet's top left, each pixel
  // pixelWidth x pixelHeight points, shown as it is (never smoothed). `row`
  // gives each row of 0x00RRGGBB pixels, from the top, in order. False when
  // the page could not be made; the document is then of no use.
  bool AddPage(int columns, int rows, double left, double top, double pixelWidth, double pixelHeight,
               const std::function<const uint32_t*(int)>& row);
  int Pages() const { return int(pages_.size()); }

  // The whole document; empty when it has no page or one could not be made.
  std::vector<uint8_t> Finish();

 private:
  int NewObject();
  void Begin(int object);
  void Put(const char* format, ...) __attribute__((format(printf, 2, 3)));

  double width_, length_;
  bool failed_ = false;
  std::vector<uint8_t> out_;
  std::vector<size_t> offsets_;  // of each object, by number (0 unused)
  std::vector<int> pages_;       // the page objects
};

}  // namespace hb::print
