/*
 * Loads a picture file into a caller's frame of 0x00RRGGBB pixels, fitted and laid on white.
 * HbLoadPictureFile checks the arguments and the file, then picks LoadSvg by the name's ending or
 * LoadRaster for everything else. Both loaders return false with a text in `why`, which the entry
 * point copies to the caller's buffer through Say. They write to the frame only once nothing more
 * can fail, so a failed load leaves its pixels as they were.
 */
#include "hb_image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A picture this large takes several hundred megabytes to decode; no
// coloring page needs a tenth of it.
constexpr int64_t kMostSourcePixels = 100'000'000;

// A text too long for the buffer is cut and still terminated; a caller without a buffer simply
// gets no reason.
void Say(LPSTR reason, int cchReason, const std::string& text) {
  if (!reason || cchReason <= 0) return;
  std::snprintf(reason, size_t(cchReason), "%s", text.c_str());
}

// Takes ownership of the error and frees it, so the caller must not touch it afterwards. The
// fallback text serves failures that set no error.
std::string Taken(GError* error, const char* otherwise) {
  std::string text = error && error->message ? error->message : otherwise;
  if (error) g_error_free(error);
  return text;
}

bool EndsWithSvg(const char* path) {
  const size_t n = std::strlen(path);
  return n >= 4 && g_ascii_strcasecmp(path + n - 4, ".svg") == 0;
}

void FillWhite(DWORD* pixels, int width, int height) {
  std::fill(pixels, pixels + size_t(width) * size_t(height), DWORD(0x00FFFFFF));
}

// Drawn by librsvg into a white cairo surface of the frame's size: the
// document's own aspect rule (centred and fitted, unless it says otherwise)
// places it.
bool LoadSvg(const char* path, int width, int height, DWORD* pixels, std::string& why) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path, &error);
  if (!handle) {
    why = Taken(error, "not an SVG document");
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, double(width), double(height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  g_object_unref(handle);
  // The status has to be read before the context is destroyed. It also catches cairo failures that
  // librsvg does not report, for which `error` may still be null.
  const bool ok = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!ok) {
    why = Taken(error, "the drawing could not be drawn");
  } else {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      // The top byte of an RGB24 pixel is undefined, so it is cleared.
      for (int x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = row[x] & 0x00FFFFFFu;
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

// Decoded and scaled by gdk-pixbuf, which takes only PNG and JPEG here: the
// other kinds it knows are no business of a coloring page's.
bool LoadRaster(const char* path, int width, int height, DWORD* pixels, std::string& why) {
  int sourceW = 0, sourceH = 0;
  // Reads only enough of the file to learn its kind and size, so an unwanted or huge picture is
  // refused before it is decoded. The kind comes from the content, not from the file name.
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path, &sourceW, &sourceH);
  gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
  const bool known = name && (std::strcmp(name, "png") == 0 || std::strcmp(name, "jpeg") == 0);
  g_free(name);
  if (!known) {
    why = "neither a PNG nor a JPEG picture";
    return false;
  }
  // Widened to 64 bits because the product of two large sides can overflow an int.
  if (sourceW <= 0 || sourceH <= 0 || int64_t(sourceW) * sourceH > kMostSourcePixels) {
    why = "the picture is " + std::to_string(sourceW) + " x " + std::to_string(sourceH) + ", too large";
    return false;
  }
  GError* error = nullptr;
  GdkPixbuf* read = gdk_pixbuf_new_from_file(path, &error);
  if (!read) {
    why = Taken(error, "the picture could not be read");
    return false;
  }
  // A photo may be stored sideways with a note saying which way is up.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(read);
  // `upright` holds its own reference even when no turning was needed, so this one can be
  // released.
  g_object_unref(read);
  if (!upright) {
    why = "no memory to turn the picture";
    return false;
  }
  // Measured after turning, since a quarter turn swaps the sides found earlier.
  const int w = gdk_pixbuf_get_width(upright), h = gdk_pixbuf_get_height(upright);
  // Fitted with the aspect kept: the side that fills the frame is exact.
  int fitW = width, fitH = int(int64_t(h) * width / w);
  // A 4000 x 3000 picture in an 800 x 400 frame would be 600 high at full width, so the height
  // becomes 400 and the width 4000 * 400 / 3000 = 533.
  if (fitH > height) {
    fitH = height;
    fitW = std::max(1, int(int64_t(w) * height / h));
  }
  // A very flat picture could round to no rows at all: 5000 x 2 at width 800 gives 0, which is
  // raised to 1.
  fitH = std::max(1, fitH);
  GdkPixbuf* fitted = gdk_pixbuf_scale_simple(upright, fitW, fitH, GDK_INTERP_BILINEAR);
  g_object_unref(upright);
  if (!fitted) {
    why = "no memory to scale the picture";
    return false;
  }
  FillWhite(pixels, width, height);
  const int channels = gdk_pixbuf_get_n_channels(fitted);
  const bool alpha = gdk_pixbuf_get_has_alpha(fitted);
  const int rowstride = gdk_pixbuf_get_rowstride(fitted);
  const guchar* data = gdk_pixbuf_read_pixels(fitted);
  // Centres the picture; the 533 pixels of the example start at column 133, and the white margins
  // stay.
  const int left = (width - fitW) / 2, top = (height - fitH) / 2;
  for (int y = 0; y < fitH; ++y) {
    const guchar* p = data + size_t(y) * size_t(rowstride);
    DWORD* out = pixels + size_t(top + y) * size_t(width) + size_t(left);
    for (int x = 0; x < fitW; ++x, p += channels) {
      const unsigned a = alpha ? p[3] : 255;
      // Blends over white with rounding: black at alpha 128 gives (255 * 127 + 127) / 255 = 127.
      auto over = [a](unsigned c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      out[x] = (over(p[0]) << 16) | (over(p[1]) << 8) | over(p[2]);
    }
  }
  g_object_unref(fitted);
  return true;
}

}  // namespace

BOOL HbLoadPictureFile(LPCSTR path, int width, int height, DWORD* pixels, LPSTR reason, int cchReason) {
  // Cleared first so that success leaves an empty reason, not whatever the buffer held.
  Say(reason, cchReason, "");
  if (!path || !pixels || width <= 0 || height <= 0) {
    Say(reason, cchReason, "no file or no room for the picture");
    return FALSE;
  }
  struct stat st{};
  if (stat(path, &st) != 0) {
    Say(reason, cchReason, std::string("cannot be opened: ") + std::strerror(errno));
    return FALSE;
  }
  // Also keeps out directories and pipes; opening a pipe could block waiting for a writer.
  if (!S_ISREG(st.st_mode)) {
    Say(reason, cchReason, "not a regular file");
    return FALSE;
  }
  if (st.st_size == 0) {
    Say(reason, cchReason, "the file is empty");
    return FALSE;
  }
  std::string why;
  const bool ok = EndsWithSvg(path) ? LoadSvg(path, width, height, pixels, why)
                                    : LoadRaster(path, width, height, pixels, why);
  if (!ok) Say(reason, cchReason, why);
  return ok ? TRUE : FALSE;
}
