// Pictures from user files: each kind a parent may drop in, read into a frame
// with the aspect kept and centred on white, and each kind of damage refused
// with a reason instead of a crash or a half picture.
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hb_image.h"
#include "platform/kernel/temp_dir.h"

namespace {

constexpr int kW = 66, kH = 46;

// A w x h picture: white, with a black block over its left half; `alpha`
// makes the right half transparent instead of white.
void WritePngPicture(const std::string& path, int w, int h, bool alpha = false) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha ? 0 : 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, w / 2.0, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

void WriteJpegPicture(const std::string& path, int w, int h) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  gdk_pixbuf_fill(pb, 0xFFFFFFFF);
  GdkPixbuf* half = gdk_pixbuf_new_subpixbuf(pb, 0, 0, w / 2, h);
  gdk_pixbuf_fill(half, 0x000000FF);
  g_object_unref(half);
  ASSERT_TRUE(gdk_pixbuf_save(pb, path.c_str(), "jpeg", nullptr, "quality", "95", nullptr));
  g_object_unref(pb);
}

struct Read {
  BOOL ok;
  std::string reason;
  std::vector<DWORD> px;
  DWORD at(int x, int y) const { return px[size_t(y) * kW + x]; }
};

Read ReadPicture(const std::string& path) {
  Read r;
  r.px.assign(size_t(kW) * kH, 0xDEADBEEF);
  char reason[200] = "untouched";
  r.ok = HbLoadPictureFile(path.c_str(), kW, kH, r.px.data(), reason, sizeof reason);
  r.reason = reason;
  return r;
}

bool Dark(DWORD c) { return (c & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && ((c >> 16) & 0xFF) < 64; }
bool Light(DWORD c) { return (c & 0xFF) > 192 && ((c >> 8) & 0xFF) > 192 && ((c >> 16) & 0xFF) > 192; }

// A picture twice as wide as tall in a frame of 66 x 46 fills its width and
// sits in the middle of its height, white above and below.
void ExpectWideFitted(const Read& r) {
  ASSERT_TRUE(r.ok) << r.reason;
  const int top = (kH - kW / 2) / 2;  // 33 rows of picture, 6 white above
  EXPECT_TRUE(Light(r.at(5, 1))) << std::hex << r.at(5, 1);
  EXPECT_TRUE(Light(r.at(5, kH - 2)));
  EXPECT_TRUE(Dark(r.at(5, top + 10))) << std::hex << r.at(5, top + 10);
  EXPECT_TRUE(Light(r.at(kW - 5, top + 10)));
  for (DWORD c : r.px) ASSERT_EQ(c >> 24, 0u) << "opaque pixels carry no alpha";
}

TEST(PictureFile, PngOfAnySizeIsFittedWithItsAspectAndCentred) {
  hb::test::TempDir dir;
  for (auto [w, h] : {std::pair{20, 10}, std::pair{6000, 3000}}) {
    WritePngPicture("wide.png", w, h);
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    ExpectWideFitted(ReadPicture("wide.png"));
  }
}

TEST(PictureFile, TransparencyLiesOverWhite) {
  hb::test::TempDir dir;
  WritePngPicture("clear.png", 200, 100, true);
  ExpectWideFitted(ReadPicture("clear.png"));
}

TEST(PictureFile, JpegIsToldByItsContentWhateverItsName) {
  hb::test::TempDir dir;
  WriteJpegPicture("photo.jpg", 400, 200);
  ExpectWideFitted(ReadPicture("photo.jpg"));
  std::filesystem::copy_file("photo.jpg", "photo.png");
  ExpectWideFitted(ReadPicture("photo.png"));
}

TEST(PictureFile, SvgIsDrawnFittedIntoTheFrame) {
  hb::test::TempDir dir;
  hb::test::WriteText("wide.svg",
                      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100' width='2000' height='1000'>"
                      "<rect x='0' y='0' width='100' height='100' fill='black'/></svg>");
  ExpectWideFitted(ReadPicture("wide.svg"));
}

TEST(PictureFile, WhatIsNotAWholePictureIsRefusedWithAReason) {
  hb::test::TempDir dir;
  WritePngPicture("whole.png", 300, 200);
  const std::string whole = hb::test::ReadText("whole.png");
  hb::test::WriteText("cut.png", whole.substr(0, whole.size() / 2));
  hb::test::WriteText("empty.png", "");
  hb::test::WriteText("text.png", "this is not a picture at all, only words\n");
  hb::test::WriteText("cut.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect x=");
  hb::test::WriteText("picture.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
  std::filesystem::create_directory("folder.png");
  for (const char* name : {"cut.png", "empty.png", "text.png", "cut.svg", "picture.gif", "folder.png", "missing.png"}) {
    const Read r = ReadPicture(name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_FALSE(r.reason.empty() || r.reason == "untouched") << name;
  }
}

TEST(PictureFile, AReasonNeverOverrunsItsBuffer) {
  hb::test::TempDir dir;
  std::vector<DWORD> px(size_t(kW) * kH);
  char reason[8];
  std::memset(reason, 'x', sizeof reason);
  EXPECT_FALSE(HbLoadPictureFile("missing.png", kW, kH, px.data(), reason, 4));
  EXPECT_EQ(std::strlen(reason), 3u);
  EXPECT_EQ(reason[4], 'x');
}

}  // namespace
