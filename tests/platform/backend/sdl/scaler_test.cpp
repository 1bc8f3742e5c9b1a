// The screen scaled to the display: where the picture lies, that it stays
// crisp, that a partial render matches a whole one, and that pointer
// positions map back, letterbox ones outside the screen.
#include "backend/sdl/sdl_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

using hb::backend::PixelRect;
using hb::backend::ScalePicture;
using hb::backend::ScreenScaler;

namespace {

constexpr int kW = 800, kH = 600;

std::vector<uint32_t> Noise(int w, int h, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint32_t> v(size_t(w) * size_t(h));
  for (uint32_t& p : v) p = gen() & 0xFFFFFF;
  return v;
}

std::vector<uint32_t> RenderAll(const ScreenScaler& s, const std::vector<uint32_t>& src) {
  std::vector<uint32_t> out(size_t(s.OutputWidth()) * size_t(s.OutputHeight()), 0);
  const PixelRect p = s.Picture();
  s.Render(src.data(), s.SourceWidth(), p, out.data() + size_t(p.y) * size_t(s.OutputWidth()) + size_t(p.x),
           s.OutputWidth());
  return out;
}

TEST(Scaler, FillsTheDisplayWithTheAspectKept) {
  struct Case {
    int ow, oh;
    PixelRect picture;
  };
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},        {1920, 1080, {240, 0, 1440, 1080}},
      {1366, 768, {171, 0, 1024, 768}},    {1280, 1024, {0, 32, 1280, 960}},
      {3840, 2160, {480, 0, 2880, 2160}},  {1600, 1200, {0, 0, 1600, 1200}},
      {640, 480, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    ScreenScaler s;
    s.Configure(kW, kH, c.ow, c.oh);
    const PixelRect p = s.Picture();
    EXPECT_EQ(p.x, c.picture.x) << c.ow << "x" << c.oh;
    EXPECT_EQ(p.y, c.picture.y) << c.ow << "x" << c.oh;
    EXPECT_EQ(p.w, c.picture.w) << c.ow << "x" << c.oh;
    EXPECT_EQ(p.h, c.picture.h) << c.ow << "x" << c.oh;
  }
}

TEST(Scaler, WholeScalesRepeatPixelsExactly) {
  const auto src = Noise(kW, kH, 1);
  for (int k : {1, 2, 3}) {
    ScreenScaler s;
    s.Configure(kW, kH, kW * k, kH * k);
    const auto out = RenderAll(s, src);
    int wrong = 0;
    for (int y = 0; y < kH * k; ++y)
      for (int x = 0; x < kW * k; ++x)
        wrong += out[size_t(y) * size_t(kW * k) + size_t(x)] != src[size_t(y / k) * kW + size_t(x / k)];
    EXPECT_EQ(wrong, 0) << "scale " << k;
  }
}

// A sharp edge stays sharp: at most one blended pixel where black meets
// white, where a plain bilinear enlargement blurs it over two or more.
TEST(Scaler, FractionalScalesBlendOnlyWhereSourcePixelsMeet) {
  std::vector<uint32_t> src(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) src[size_t(y) * kW + size_t(x)] = ((x / 3 + y / 3) % 2) ? 0xFFFFFF : 0;
  for (auto [ow, oh] : {std::pair{1920, 1080}, {1366, 768}, {1280, 1024}, {3840, 2160}}) {
    ScreenScaler s;
    s.Configure(kW, kH, ow, oh);
    const auto out = RenderAll(s, src);
    const PixelRect p = s.Picture();
    int blended = 0, runs = 0;
    const uint32_t* row = out.data() + size_t(p.y + p.h / 2) * size_t(ow);
    for (int x = p.x; x < p.x + p.w; ++x) {
      const uint32_t v = row[x] & 0xFF;
      if (v != 0 && v != 0xFF) ++blended;
      if (x > p.x && (row[x] & 0xFF) != (row[x - 1] & 0xFF)) ++runs;
    }
    // 266 edges along the row: each makes at most one grey pixel.
    EXPECT_LE(blended, kW / 3 + 1) << ow << "x" << oh;
    EXPECT_GT(runs, kW / 3) << ow << "x" << oh;  // and no edge is lost
  }
}

// One axis as the scaler's description has it, step by step: the source
// enlarged k times with nearest neighbour (k the whole factor just above the
// scale), each output pixel the area average of the enlarged pixels it
// covers, the weights per source pixel rounded to 256 with the remainder on
// the first largest.
std::vector<std::vector<std::pair<int, int>>> ReferenceWeights(int source, int output) {
  const int64_t k = std::max<int64_t>(1, (output + source - 1) / source);
  // An enlarged pixel is `output` units long, an output pixel k * source.
  const int64_t enlarged = output, each = k * source;
  std::vector<std::vector<std::pair<int, int>>> axis(static_cast<size_t>(output));
  for (int o = 0; o < output; ++o) {
    const int64_t a = o * each, b = a + each;
    std::vector<int64_t> overlap(size_t(source), 0);
    for (int64_t e = a / enlarged; e * enlarged < b; ++e)
      overlap[size_t(e / k)] += std::min(b, (e + 1) * enlarged) - std::max(a, e * enlarged);
    std::vector<std::pair<int, int>> w;
    int sum = 0;
    size_t largest = 0;
    for (int i = 0; i < source; ++i) {
      if (overlap[size_t(i)] == 0) continue;
      w.push_back({i, int((overlap[size_t(i)] * 256 + each / 2) / each)});
      sum += w.back().second;
      if (w.back().second > w[largest].second) largest = w.size() - 1;
    }
    w[largest].second += 256 - sum;
    axis[size_t(o)] = w;
  }
  return axis;
}

// Output pixel (x, y) of the picture, each channel summed exactly and rounded once.
uint32_t ReferencePixel(const std::vector<uint32_t>& src, int sw, const std::vector<std::pair<int, int>>& wx,
                        const std::vector<std::pair<int, int>>& wy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint64_t acc = 0;
    for (auto [sy, vy] : wy)
      for (auto [sx, vx] : wx) acc += uint64_t(vy) * uint64_t(vx) * ((src[size_t(sy) * size_t(sw) + size_t(sx)] >> shift) & 0xFF);
    out |= uint32_t((acc + 32768) >> 16) << shift;
  }
  return out;
}

TEST(Scaler, RendersExactlyWhatTheStepByStepScalingGives) {
  struct Case {
    int sw, sh, ow, oh;
  } cases[] = {
      {800, 600, 1920, 1080},  // 1.8: enlarged twice, then reduced
      {160, 120, 3840, 2160},  // 18
      {64, 48, 1366, 768},     // 16
      {37, 23, 101, 61},       // odd sizes, the picture's width odd
      {80, 60, 160, 120},      // whole: repetition
      {50, 40, 50, 40},        // 1:1
      {120, 90, 100, 70},      // a reduction, up to three source pixels an output one
      {90, 70, 31, 23},
  };
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.ow) +
                             "x" + std::to_string(c.oh);
    std::vector<uint32_t> src(size_t(c.sw) * size_t(c.sh));
    for (uint32_t& p : src) p = gen();  // all four bytes, which are blended alike
    ScreenScaler s;
    s.Configure(c.sw, c.sh, c.ow, c.oh);
    const PixelRect p = s.Picture();
    const auto wx = ReferenceWeights(c.sw, p.w), wy = ReferenceWeights(c.sh, p.h);
    const std::vector<uint32_t> out = RenderAll(s, src);
    int wrong = 0;
    for (int y = 0; y < p.h && wrong == 0; ++y)
      for (int x = 0; x < p.w; ++x)
        wrong += out[size_t(p.y + y) * size_t(c.ow) + size_t(p.x + x)] != ReferencePixel(src, c.sw, wx[size_t(x)], wy[size_t(y)]);
    EXPECT_EQ(wrong, 0) << what;
    // Parts of it, of odd and even widths, as a frame's changes are shown.
    for (int n = 0; n < 4; ++n) {
      const int x = int(gen() % uint32_t(c.sw)), y = int(gen() % uint32_t(c.sh));
      const PixelRect r = s.OutputOf({x, y, 1 + int(gen() % uint32_t(c.sw - x)), 1 + int(gen() % uint32_t(c.sh - y))});
      std::vector<uint32_t> part(size_t(r.w) * size_t(r.h));
      s.Render(src.data(), c.sw, r, part.data(), r.w);
      for (int py = 0; py < r.h; ++py)
        for (int px = 0; px < r.w; ++px)
          wrong += part[size_t(py) * size_t(r.w) + size_t(px)] !=
                   out[size_t(r.y + py) * size_t(c.ow) + size_t(r.x + px)];
    }
    EXPECT_EQ(wrong, 0) << what << ", a part";
  }
}

// The enlargements' vector paths take two output pixels, or sixteen bytes,
// at a time, and each source row's pixels once: narrow renders at odd
// places, up to the picture's last column and row, where the last source
// pixel is taken whole, come out as the step-by-step scaling does.
TEST(Scaler, NarrowRendersAtOddPlacesMatchTheStepByStepScaling) {
  struct Case {
    int sw, sh, ow, oh;
  } cases[] = {
      {800, 600, 1920, 1080},  // 1.8
      {800, 600, 3840, 2160},  // 3.6
      {800, 600, 1366, 768},   // 1.28
      {33, 21, 100, 47},       // odd sizes
      {120, 90, 100, 70},      // a reduction of at most two source pixels an output one
  };
  std::mt19937 gen(11);
  for (const Case& c : cases) {
    std::vector<uint32_t> src(size_t(c.sw) * size_t(c.sh));
    for (uint32_t& p : src) p = gen();
    ScreenScaler s;
    s.Configure(c.sw, c.sh, c.ow, c.oh);
    const PixelRect p = s.Picture();
    const auto wx = ReferenceWeights(c.sw, p.w), wy = ReferenceWeights(c.sh, p.h);
    for (int w : {1, 2, 3, 4, 5, 7, 9, 17, 33}) {
      for (int x : {0, 1, 3, p.w / 2 + 1, p.w - w}) {
        for (int y : {0, 5, p.h - 3}) {
          const PixelRect r{p.x + x, p.y + y, w, 3};
          std::vector<uint32_t> part(size_t(w) * 3);
          s.Render(src.data(), c.sw, r, part.data(), w);
          int wrong = 0;
          for (int py = 0; py < 3; ++py)
            for (int px = 0; px < w; ++px)
              wrong += part[size_t(py * w + px)] != ReferencePixel(src, c.sw, wx[size_t(x + px)], wy[size_t(y + py)]);
          EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.ow << "x" << c.oh << ", " << w << " wide at "
                              << x << ", " << y;
        }
      }
    }
  }
}

TEST(Scaler, APartialRenderMatchesAWholeOne) {
  auto src = Noise(kW, kH, 2);
  for (auto [ow, oh] : {std::pair{1920, 1080}, {1366, 768}, {640, 480}}) {
    ScreenScaler s;
    s.Configure(kW, kH, ow, oh);
    auto out = RenderAll(s, src);
    const PixelRect changed{12, 100, 46, 46};
    for (int y = changed.y; y < changed.y + changed.h; ++y)
      for (int x = changed.x; x < changed.x + changed.w; ++x) src[size_t(y) * kW + size_t(x)] ^= 0x808080;
    const PixelRect r = s.OutputOf(changed);
    s.Render(src.data(), kW, r, out.data() + size_t(r.y) * size_t(ow) + size_t(r.x), ow);
    EXPECT_EQ(out, RenderAll(s, src)) << ow << "x" << oh;
  }
}

// A fill's frame presents many small parts at once: neighbouring tiles,
// whose output rectangles overlap where they blend, rendered together (a
// few on the caller alone, many shared with the helpers by bands of rows)
// come out as the whole picture does.
TEST(Scaler, ManyPartsRenderedTogetherMatchAWholeRender) {
  const struct {
    int ow, oh, tilesAcross, tilesDown;
  } cases[] = {{1920, 1080, 3, 2}, {1920, 1080, 20, 20}, {3840, 2160, 20, 12}, {1366, 768, 30, 25}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.ow) + "x" + std::to_string(c.oh) + ", " +
                             std::to_string(c.tilesAcross * c.tilesDown) + " tiles";
    auto src = Noise(kW, kH, 3);
    ScreenScaler s;
    s.Configure(kW, kH, c.ow, c.oh);
    auto out = RenderAll(s, src);
    std::vector<ScreenScaler::Area> areas;
    for (int ty = 0; ty < c.tilesDown; ++ty)
      for (int tx = 0; tx < c.tilesAcross; ++tx) {
        if ((tx * 7 + ty * 3) % 5 == 0) continue;  // gaps, as a fill front leaves them
        const PixelRect tile{70 + 16 * tx, 70 + 16 * ty, 16, 16};
        for (int y = tile.y; y < tile.y + tile.h; ++y)
          for (int x = tile.x; x < tile.x + tile.w; ++x) src[size_t(y) * kW + size_t(x)] ^= 0x5A5A5A;
        const PixelRect r = s.OutputOf(tile);
        areas.push_back({r, out.data() + size_t(r.y) * size_t(c.ow) + size_t(r.x)});
      }
    s.RenderAll(src.data(), kW, areas, c.ow);
    EXPECT_EQ(out, RenderAll(s, src)) << what;
  }
}

TEST(Scaler, PointerPositionsMapBackAndLetterboxIsOutside) {
  struct Case {
    int ow, oh, ox, oy, sx, sy;
  };
  const Case cases[] = {
      {800, 600, 0, 0, 0, 0},          {800, 600, 799, 599, 799, 599},
      {1920, 1080, 240, 0, 0, 0},      {1920, 1080, 1679, 1079, 799, 599},
      {1920, 1080, 239, 500, -1, 278}, {1920, 1080, 1680, 10, 800, 5},
      {1920, 1080, 0, 0, -134, 0},     {1280, 1024, 640, 31, 400, -1},
      {1280, 1024, 640, 992, 400, 600}, {1600, 1200, 1013, 1131, 506, 565},
  };
  for (const Case& c : cases) {
    ScreenScaler s;
    s.Configure(kW, kH, c.ow, c.oh);
    int sx = 0, sy = 0;
    s.ToSource(c.ox, c.oy, &sx, &sy);
    EXPECT_EQ(sx, c.sx) << c.ow << "x" << c.oh << " at " << c.ox << "," << c.oy;
    EXPECT_EQ(sy, c.sy) << c.ow << "x" << c.oh << " at " << c.ox << "," << c.oy;
  }
  // Every screen pixel is reached from the output pixels it is drawn on.
  ScreenScaler s;
  s.Configure(kW, kH, 1366, 768);
  for (int x = 0; x < kW; ++x) {
    const PixelRect r = s.OutputOf({x, 0, 1, 1});
    bool reached = false;
    for (int o = r.x; o < r.x + r.w; ++o) {
      int sx, sy;
      s.ToSource(o, r.y, &sx, &sy);
      reached |= sx == x;
    }
    EXPECT_TRUE(reached) << x;
  }
}

TEST(Scaler, PictureEdgesLendNoColorFromTransparentPixels) {
  // An opaque red pixel beside transparent white: the blend is red, partly
  // transparent, never pink.
  const std::vector<uint32_t> picture = {0xFFFF0000, 0x00FFFFFF, 0x00FFFFFF, 0xFFFF0000};
  const auto out = ScalePicture(picture.data(), 2, 2, 3, 3);
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[8], 0xFFFF0000u);
  const uint32_t edge = out[1];
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 255u);
  EXPECT_EQ(edge & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(out[2] >> 24, 0u);
}

}  // namespace
