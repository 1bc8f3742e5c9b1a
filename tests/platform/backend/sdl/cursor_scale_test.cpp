// The pointer's shapes grow with the picture, their hot spots with them.
#include "backend/sdl/sdl_cursor.h"

#include <gtest/gtest.h>

using hb::backend::CursorAtScale;
using hb::backend::CursorImage;

namespace {

// A 32 by 32 picture, transparent but for two opaque pixels; one lies exactly on the hot spot (1,
// 1), so a scaled hot spot that drifts off it lands on alpha 0.
CursorImage Crayon() {
  CursorImage c;
  c.width = c.height = 32;
  c.hotX = c.hotY = 1;
  c.argb.assign(32 * 32, 0);
  c.argb[1 * 32 + 1] = 0xFF000000;  // the tip
  c.argb[31 * 32 + 31] = 0xFFFF8000;
  return c;
}

TEST(CursorScale, PicturesAndHotSpotsGrowWithThePicture) {
  struct Case {
    double scale;
    int size, hot;
  };
  // Sizes round to nearest, 32 * 1.28 = 40.96 giving 41; hot spots follow the pixel's centre,
  // rounded down: 1.5 * 3.6 = 5.4 gives 5, where scaling the corner would give 3.
  for (const Case& c : {Case{1.0, 32, 1}, Case{1.28, 41, 1}, Case{1.8, 58, 2}, Case{3.6, 115, 5}, Case{4.0, 128, 6}}) {
    const CursorImage shown = CursorAtScale(Crayon(), c.scale);
    EXPECT_EQ(shown.width, c.size) << c.scale;
    EXPECT_EQ(shown.height, c.size) << c.scale;
    EXPECT_EQ(shown.hotX, c.hot) << c.scale;
    EXPECT_EQ(shown.hotY, c.hot) << c.scale;
    // Fatal, since the next check indexes the pixels by this size.
    ASSERT_EQ(shown.argb.size(), size_t(c.size) * size_t(c.size));
    // The hot spot stays on the tip.
    EXPECT_GT(shown.argb[size_t(c.hot) * size_t(c.size) + size_t(c.hot)] >> 24, 0u) << c.scale;
  }
}

TEST(CursorScale, SystemShapesAreTheDesktopsAt1To1AndOursAbove) {
  for (auto system : {CursorImage::System::Arrow, CursorImage::System::Wait}) {
    CursorImage named;
    named.system = system;
    EXPECT_EQ(CursorAtScale(named, 1.0).system, system);
    const CursorImage big = CursorAtScale(named, 2.0);
    // Above 1:1 the name gives way to pixels in argb, which the checks below read.
    EXPECT_EQ(big.system, CursorImage::System::None);
    EXPECT_GE(big.height, 38);  // a 1:1 shape of at least 19 rows, doubled
    ASSERT_EQ(big.argb.size(), size_t(big.width) * size_t(big.height));
    EXPECT_GT(big.argb[size_t(big.hotY) * size_t(big.width) + size_t(big.hotX)] >> 24, 0u);
  }
}

}  // namespace
