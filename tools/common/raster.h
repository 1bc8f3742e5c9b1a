// Cairo and librsvg glue shared by the art and page tools: a drawing surface
// that hands its pixels back as an Image, and SVG placement into a rectangle.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <stdexcept>
#include <string>

#include "tools/common/bmp.h"

namespace hbtools {

class Surface {
public:
    Surface(int w, int h) : w_(w), h_(h) {
        s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr_ = cairo_create(s_);
    }
    ~Surface() { cairo_destroy(cr_); cairo_surface_destroy(s_); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return s_; }
    int w() const { return w_; }
    int h() const { return h_; }

    // Straight-alpha copy of the pixels.
    Image image() const {
        cairo_surface_flush(s_);
        Image img(w_, h_);
        const unsigned char* data = cairo_image_surface_get_data(s_);
        const int stride = cairo_image_surface_get_stride(s_);
        for (int y = 0; y < h_; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < w_; ++x) {
                uint32_t p = row[x], a = p >> 24;
                if (a == 0) { img.at(x, y) = 0; continue; }
                auto un = [&](int sh) { return std::min<uint32_t>(255, (((p >> sh) & 255) * 255 + a / 2) / a); };
                img.at(x, y) = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            }
        }
        return img;
    }
    // Opaque copy: anything transparent is composited over `backdrop`.
    Image opaque(uint32_t backdrop = 0xFFFFFF) const {
        Image img = image();
        for (auto& p : img.px) {
            uint32_t a = p >> 24;
            auto mix = [&](int sh) { return (((p >> sh) & 255) * a + ((backdrop >> sh) & 255) * (255 - a) + 127) / 255; };
            p = 0xFF000000u | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
        return img;
    }

private:
    int w_, h_;
    cairo_surface_t* s_;
    cairo_t* cr_;
};

// Draws the SVG file scaled to fit (aspect kept, centred) into the rectangle.
// Draws the document `handle` holds (null when it could not be read, with
// `err` saying why) into the box, and lets it go; `name` for the messages.
inline void renderSvg(cairo_t* cr, RsvgHandle* handle, GError* err, const std::string& name, double x, double y,
                      double w, double h) {
    if (!handle) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw std::runtime_error("cannot read " + name + ": " + msg);
    }
    RsvgRectangle viewport{x, y, w, h};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    g_object_unref(handle);
    if (!ok) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw std::runtime_error("cannot draw " + name + ": " + msg);
    }
}

// Draws an SVG document held in memory (`name` for the messages).
inline void drawSvgText(cairo_t* cr, const std::string& svg, const std::string& name, double x, double y, double w,
                        double h) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &err);
    renderSvg(cr, handle, err, name, x, y, w, h);
}

inline void drawSvg(cairo_t* cr, const std::string& path, double x, double y, double w, double h) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    renderSvg(cr, handle, err, path, x, y, w, h);
}

}  // namespace hbtools
