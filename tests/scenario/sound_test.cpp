// The palette's click: every group or color choice plays sound 38 once, and
// it cuts off whatever sound was playing.
#include <gtest/gtest.h>

#include <cstring>

#include "hb_platform.h"
#include "page/sounds.h"
#include "scenario/harness.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

using hb::backend::HeadlessAudio;
using scenario::HashOfSound;
using scenario::ProgramRun;

TEST(Sounds, AGroupOrColorChoicePlaysTheClickAndCutsOffWhatPlays) {
  ProgramRun run;
  run.StartToPageScreen();
  HeadlessAudio& audio = run.ui().Sounds();
  EXPECT_TRUE(audio.Sounds().empty()) << "the way to the page screen is silent";

  // Where a button's middle is: group 3, color 1, and color 1 again (already
  // chosen, it still clicks).
  const struct {
    const char* what;
    int x, y;
  } clicks[] = {{"group 3", 267 + 22, 12 + 22}, {"color 1", 12 + 22, 135 + 22}, {"color 1 again", 12 + 22, 135 + 22}};
  const uint64_t click = HashOfSound(SOUND_CLICK);
  const std::vector<int16_t> hum(2205, 300);
  for (const auto& c : clicks) {
    // Something sounding that would not end by itself, as a fill's loop.
    audio.Play({22050, 1, 16, reinterpret_cast<const uint8_t*>(hum.data()), hum.size() * 2}, true);
    const size_t playing = audio.Sounds().size() - 1;
    run.ui().Click(c.x, c.y);
    ASSERT_TRUE(audio.WaitSounds(playing + 2)) << c.what << ": no sound";
    ASSERT_TRUE(run.ui().WaitIdle());
    const std::vector<HeadlessAudio::Sound> sounds = audio.Sounds();
    ASSERT_EQ(sounds.size(), playing + 2) << c.what << ": one sound for one click";
    EXPECT_EQ(sounds[playing].end, HeadlessAudio::End::Replaced) << c.what;
    EXPECT_EQ(sounds[playing + 1].hash, click) << c.what;
    EXPECT_FALSE(sounds[playing + 1].loop) << c.what;
  }
  EXPECT_TRUE(run.MessageBoxes().empty());
}

}  // namespace
