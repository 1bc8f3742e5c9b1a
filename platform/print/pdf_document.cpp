/*
 * Builds a PDF in memory by appending to out_, one set of four objects for each page. NewObject
 * hands out a number, Begin notes the byte offset where that object starts, and Finish turns those
 * offsets into the cross-reference table. A failure sets failed_, which is never cleared, so later
 * pages are refused and Finish returns nothing. Finish moves the buffer out, so it is the last
 * call to make.
 */
#include "print/pdf_document.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace hb::print {
namespace {

// The catalog and the page tree come first in number and last in the file,
// once every page is known.
constexpr int kCatalog = 1, kPages = 2;

// A number as PDF writes it: no exponent, no trailing zeros.
std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // The point stops the stripping of zeros: 100.000000 becomes "100." and then "100". A tiny
  // negative rounds to "-0", which is written as 0.
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

PdfDocument::PdfDocument(double width, double length) : width_(width), length_(length) {
  // Slots 1 and 2 are held for the catalog and the page tree, so the first NewObject returns 3.
  offsets_.assign(3, 0);
  // The second line's bytes above 127 tell readers the file is binary.
  Put("%%PDF-1.4\n%%\xE2\xE3\xCF\xD3\n");
}

int PdfDocument::NewObject() {
  offsets_.push_back(0);
  return int(offsets_.size()) - 1;
}

void PdfDocument::Begin(int object) {
  offsets_[size_t(object)] = out_.size();
  Put("%d 0 obj\n", object);
}

void PdfDocument::Put(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Text of 512 bytes or more fails the document instead of being cut short.
  if (n < 0 || size_t(n) >= sizeof text) {
    failed_ = true;
    return;
  }
  out_.insert(out_.end(), text, text + n);
}

bool PdfDocument::AddPage(int columns, int rows, double left, double top, double pixelWidth,
                          double pixelHeight, const std::function<const uint32_t*(int)>& row) {
  if (failed_ || columns <= 0 || rows <= 0) return false;
  const int image = NewObject(), length = NewObject(), content = NewObject(), page = NewObject();

  Begin(image);
  // The stream's length is unknown until the rows are deflated, so it is given as a reference to
  // an object written afterwards.
  Put("<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB /BitsPerComponent 8"
      " /Interpolate false /Filter /FlateDecode /Length %d 0 R >>\nstream\n",
      columns, rows, length);
  const size_t start = out_.size();
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
    failed_ = true;
    return false;
  }
  std::vector<uint8_t> rgb(size_t(columns) * 3);
  uint8_t chunk[64 * 1024];
  // The extra pass at y == rows brings no pixels; it only flushes what deflate still holds.
  for (int y = 0; y <= rows && !failed_; ++y) {
    const bool last = y == rows;
    if (!last) {
      const uint32_t* px = row(y);
      for (int x = 0; x < columns; ++x) {
        rgb[size_t(x) * 3] = uint8_t(px[x] >> 16);
        rgb[size_t(x) * 3 + 1] = uint8_t(px[x] >> 8);
        rgb[size_t(x) * 3 + 2] = uint8_t(px[x]);
      }
      z.next_in = rgb.data();
      z.avail_in = uInt(rgb.size());
    }
    int status = Z_OK;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) failed_ = true;
      out_.insert(out_.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (!failed_ && (last ? status != Z_STREAM_END : z.avail_out == 0));
  }
  deflateEnd(&z);
  if (failed_) return false;
  const size_t streamBytes = out_.size() - start;
  Put("\nendstream\nendobj\n");
  Begin(length);
  Put("%zu\nendobj\n", streamBytes);

  // PDF's y axis points up from the sheet's bottom edge.
  const double w = columns * pixelWidth, h = rows * pixelHeight;
  // The image fills a unit square, which the matrix scales to w x h and moves to its bottom left
  // corner: on a sheet 842 long, top 42 and h 700 put that corner at 100.
  const std::string draw = "q " + Number(w) + " 0 0 " + Number(h) + " " + Number(left) + " " +
                           Number(length_ - top - h) + " cm /Im1 Do Q\n";
  Begin(content);
  Put("<< /Length %zu >>\nstream\n%s\nendstream\nendobj\n", draw.size(), draw.c_str());
  Begin(page);
  Put("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s %s] /Resources << /XObject << /Im1 %d 0 R >> >>"
      " /Contents %d 0 R >>\nendobj\n",
      kPages, Number(width_).c_str(), Number(length_).c_str(), image, content);
  pages_.push_back(page);
  return !failed_;
}

std::vector<uint8_t> PdfDocument::Finish() {
  if (failed_ || pages_.empty()) return {};
  Begin(kPages);
  // This list grows with the page count, so it is appended directly, past Put's limit.
  std::string kids;
  for (int page : pages_) kids += std::to_string(page) + " 0 R ";
  Put("<< /Type /Pages /Count %d /Kids [", Pages());
  out_.insert(out_.end(), kids.begin(), kids.end());
  Put("] >>\nendobj\n");
  Begin(kCatalog);
  Put("<< /Type /Catalog /Pages %d 0 R >>\nendobj\n", kPages);
  const size_t xref = out_.size();
  Put("xref\n0 %zu\n0000000000 65535 f \n", offsets_.size());
  // Each entry must be exactly 20 bytes, hence the space before the newline.
  for (size_t i = 1; i < offsets_.size(); ++i) Put("%010zu 00000 n \n", offsets_[i]);
  Put("trailer\n<< /Size %zu /Root %d 0 R >>\nstartxref\n%zu\n%%%%EOF\n", offsets_.size(), kCatalog, xref);
  if (failed_) return {};
  return std::move(out_);
}

}  // namespace hb::print
