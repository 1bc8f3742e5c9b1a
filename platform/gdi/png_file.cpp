// Bitmaps to PNG files through cairo's encoder, to a file of our own so
// that a full disk is seen at the write, the flush or the close.
#include <cairo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hb_image.h"
#include "kernel/errors.h"

namespace {

// Passed through cairo to Write. `error` keeps the errno of the step that failed; it stays 0 when
// the encoder fails without a write error, which is then reported as EIO.
struct PngSink {
  std::FILE* file;
  int error = 0;
};

cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PngSink*>(closure);
  if (std::fwrite(data, 1, length, sink->file) != length) {
    // A short write need not set errno, so EIO stands in for 0.
    sink->error = errno ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// The bitmap's pixels as cairo's 0x00RRGGBB, top row first; false for a
// bitmap this does not take.
bool Convert(const BITMAPINFO* info, const BYTE* bits, cairo_surface_t* surface) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = int(h.biWidth), height = h.biHeight < 0 ? -int(h.biHeight) : int(h.biHeight);
  const int bpp = h.biBitCount;
  // A biClrUsed of 0 means the full 256-entry palette.
  const DWORD colors = h.biClrUsed == 0 ? 256 : h.biClrUsed;
  // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which gives 16 bytes.
  const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
  unsigned char* out = cairo_image_surface_get_data(surface);
  const int outStride = cairo_image_surface_get_stride(surface);
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row is stored first, so output row 0 reads row height -
    // 1.
    const BYTE* row = bits + stride * size_t(h.biHeight < 0 ? y : height - 1 - y);
    auto* dst = reinterpret_cast<uint32_t*>(out + size_t(outStride) * size_t(y));
    for (int x = 0; x < width; ++x) {
      BYTE b, g, r;
      if (bpp == 8) {
        const BYTE index = row[x];
        // An index beyond the palette would read past bmiColors, so the whole bitmap is refused.
        if (index >= colors) return false;
        const RGBQUAD& c = info->bmiColors[index];
        b = c.rgbBlue, g = c.rgbGreen, r = c.rgbRed;
      } else {
        const BYTE* p = row + size_t(x) * size_t(bpp / 8);
        b = p[0], g = p[1], r = p[2];
      }
      dst[x] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

}  // namespace

namespace hb {

BOOL WriteDibAsPng(LPCSTR path, const BITMAPINFO* info, const void* bits) {
  if (!path || !info || !bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // 32767 is cairo's limit for image surfaces. The bounds also keep the negation of biHeight and
  // the stride arithmetic from overflowing, so they come before both.
  const bool takes = h.biSize >= sizeof(BITMAPINFOHEADER) && h.biCompression == BI_RGB && h.biWidth > 0 &&
                     h.biHeight != 0 && h.biWidth <= 32767 && h.biHeight <= 32767 && h.biHeight >= -32767 &&
                     (h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32) &&
                     (h.biBitCount != 8 || h.biClrUsed <= 256);
  if (!takes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int height = h.biHeight < 0 ? -int(h.biHeight) : int(h.biHeight);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(h.biWidth), height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Converted before the file is opened, so a refused bitmap leaves an existing file at `path`
  // untouched.
  if (!Convert(info, static_cast<const BYTE*>(bits), surface)) {
    cairo_surface_destroy(surface);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PngSink sink{std::fopen(path, "wb")};
  if (!sink.file) {
    cairo_surface_destroy(surface);
    hb::kernel::SetLastErrorFromErrno(path);
    return FALSE;
  }
  // Cleared so that Write does not pick up a stale value.
  errno = 0;
  bool ok = cairo_surface_write_to_png_stream(surface, Write, &sink) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // fflush comes first because fsync covers only data already handed to the kernel.
  if (ok && (std::fflush(sink.file) != 0 || fsync(fileno(sink.file)) != 0)) ok = false, sink.error = errno;
  // The file is closed in either case, but an earlier error is not overwritten.
  if (std::fclose(sink.file) != 0 && ok) ok = false, sink.error = errno;
  if (ok) return TRUE;
  // An incomplete file is not left behind. The error was saved in `sink`, since remove may change
  // errno.
  std::remove(path);
  SetLastError(hb::kernel::ErrorFromErrno(sink.error ? sink.error : EIO));
  return FALSE;
}

}  // namespace hb
