// PlaySound over the headless backend's recorder: one sound at a time, loops,
// stopping, the flags, and images that cannot be played.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hb_headless.h"
#include "kernel/resources.h"
#include "hb_testing.h"
#include "platform/mm/wave_fixture.h"
#include "windows.h"

using namespace mmtest;
using hb::backend::HeadlessAudio;
using hb::backend::HeadlessBackend;
using End = HeadlessAudio::End;

namespace {

// The hash the recorder keeps for an image's sound.
uint64_t HashOfSound(const std::vector<uint8_t>& image) {
  hb::backend::PcmSound pcm;
  EXPECT_TRUE(hb::mm::ParseWave(image.data(), image.size(), &pcm));
  // Covers only the samples that ParseWave finds, not the headers around them, so it can be
  // compared with the hash of what was played.
  return HeadlessAudio::HashOf(pcm.data, pcm.bytes);
}

// With SND_MEMORY the name argument is the address of the image. The pointer leads into the
// vector's own buffer and is good only as long as that is.
LPCSTR Image(const std::vector<uint8_t>& image) { return reinterpret_cast<LPCSTR>(image.data()); }

class PlaySoundTest : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    ui = backend.get();
    hb::backend::Install(std::move(backend));
  }
  // Runs before the fixture's members are destroyed, so the backend goes while the images it may
  // be playing still exist.
  void TearDown() override { hb::backend::Install(nullptr); }
  HeadlessAudio& audio() { return ui->Sounds(); }

  HeadlessBackend* ui = nullptr;
  // 2 s each: long enough to be still playing whatever the machine's load.
  const std::vector<uint8_t> first = Wave(44100, 0), second = Wave(44100, 7);
};

TEST_F(PlaySoundTest, ANewSoundReplacesTheOnePlaying) {
  ASSERT_TRUE(PlaySoundA(Image(first), nullptr, SND_MEMORY | SND_ASYNC));
  ASSERT_TRUE(PlaySoundA(Image(second), nullptr, SND_MEMORY | SND_ASYNC));
  const auto sounds = audio().Sounds();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].hash, HashOfSound(first));
  EXPECT_EQ(sounds[0].end, End::Replaced);
  EXPECT_TRUE(sounds[0].CutOff());
  EXPECT_EQ(sounds[1].hash, HashOfSound(second));
  // None means only that nothing cut the sound off, which is true of one still playing and of one
  // that ran out; Playing() tells the two apart.
  EXPECT_EQ(sounds[1].end, End::None);
  EXPECT_EQ(sounds[1].rate, 22050);
  EXPECT_EQ(sounds[1].bits, 16);
  EXPECT_FALSE(sounds[1].loop);
  EXPECT_TRUE(audio().Playing());
}

TEST_F(PlaySoundTest, ALoopPlaysOnUntilStopped) {
  const std::vector<uint8_t> blip = Wave(110);  // 5 ms
  ASSERT_TRUE(PlaySoundA(Image(blip), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(audio().Playing()) << "six times its length later";
  // A null name starts nothing and stops what is playing.
  ASSERT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_FALSE(audio().Playing());
  const auto sounds = audio().Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0].loop);
  EXPECT_EQ(sounds[0].end, End::Stopped);
}

TEST_F(PlaySoundTest, ASoundPlayedOnceEndsByItself) {
  const std::vector<uint8_t> blip = Wave(110);
  ASSERT_TRUE(PlaySoundA(Image(blip), nullptr, SND_MEMORY | SND_ASYNC));
  // The blip lasts 5 ms; the 5 s are a limit for a loaded machine, and the loop leaves as soon as
  // the sound is over.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio().Playing() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(audio().Playing());
  // Stopping after it has ended cuts nothing off.
  PlaySoundA(nullptr, nullptr, 0);
  EXPECT_EQ(audio().Sounds()[0].end, End::None);
}

TEST_F(PlaySoundTest, SyncReturnsWhenTheSoundHasPlayed) {
  // 2205 samples at 22050 a second. Only the lower bound is checked below, since a busy machine
  // may return later.
  const std::vector<uint8_t> short_ = Wave(2205);  // 100 ms
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(PlaySoundA(Image(short_), nullptr, SND_MEMORY | SND_SYNC));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_FALSE(audio().Playing());
}

TEST_F(PlaySoundTest, FlagsThatHoldBackOrStopASound) {
  ASSERT_TRUE(PlaySoundA(Image(first), nullptr, SND_MEMORY | SND_ASYNC));
  // A loop must be asynchronous; a sound that must not interrupt yields.
  EXPECT_FALSE(PlaySoundA(Image(second), nullptr, SND_MEMORY | SND_LOOP));
  EXPECT_FALSE(PlaySoundA(Image(second), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
  // Neither refused call reached the recorder, and the first sound was not disturbed.
  ASSERT_EQ(audio().Sounds().size(), 1u);
  EXPECT_TRUE(audio().Playing());
  // Purging another sound leaves this one; purging this one stops it.
  EXPECT_TRUE(PlaySoundA(Image(second), nullptr, SND_PURGE));
  EXPECT_TRUE(audio().Playing());
  EXPECT_TRUE(PlaySoundA(Image(first), nullptr, SND_PURGE));
  EXPECT_FALSE(audio().Playing());
  EXPECT_EQ(audio().Sounds()[0].end, End::Stopped);
  // With nothing playing, a sound that yields plays.
  EXPECT_TRUE(PlaySoundA(Image(second), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(audio().Sounds().size(), 2u);
}

TEST_F(PlaySoundTest, AWaveResourceIsFoundByIdOrName) {
  const std::vector<uint8_t> image = Wave(300, 3);
  // The same image under two kinds of key: the number 12 with no name, and a name with the number
  // 0.
  const hb::kernel::ResourceEntry entries[] = {
      {"WAVE", nullptr, 12, image.data(), image.size()},
      {"WAVE", "Chime", 0, image.data(), image.size()},
  };
  hb::kernel::InstallResources({entries, 2});
  EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(12), nullptr, SND_RESOURCE | SND_ASYNC));
  // The lower-case name finds "Chime", so case does not matter; the program's own module handle
  // serves as well as null.
  EXPECT_TRUE(PlaySoundA("chime", GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(13), nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
  const auto sounds = audio().Sounds();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].hash, HashOfSound(image));
  EXPECT_EQ(sounds[1].hash, HashOfSound(image));
  // Empties the table again, since the entries and the image are locals of this test.
  hb::kernel::InstallResources({nullptr, 0});
}

TEST_F(PlaySoundTest, ABadImageIsRefusedWithTheDefaultSoundUnlessAskedNotTo) {
  // Something is already playing, so the end of the test can show that a refused sound does not
  // cut it off.
  ASSERT_TRUE(PlaySoundA(Image(first), nullptr, SND_MEMORY | SND_ASYNC));
  std::vector<uint8_t> bad = Riff({Format(1, 1, 22050, 24), Data16(10)});
  EXPECT_FALSE(PlaySoundA(Image(bad), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(ui->Beeps(), 0);
  // The same image without SND_NODEFAULT: the call still fails, but the default sound is heard as
  // one beep.
  EXPECT_FALSE(PlaySoundA(Image(bad), nullptr, SND_MEMORY | SND_ASYNC));
  EXPECT_EQ(ui->Beeps(), 1);
  EXPECT_FALSE(PlaySoundA("/no/such/file.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(audio().Sounds().size(), 1u) << "nothing else was played";
  EXPECT_TRUE(audio().Playing()) << "what played before plays on";
}

TEST_F(PlaySoundTest, TheVolumeGoesToTheOutputForEveryNameOfTheOneDevice) {
  const struct {
    UINT_PTR device;
    MMRESULT result;
  } cases[] = {{0, MMSYSERR_NOERROR}, {WAVE_MAPPER, MMSYSERR_NOERROR}, {1, MMSYSERR_BADDEVICEID}};
  std::vector<uint32_t> expected;
  DWORD volume = 0x8000FFFF;  // right at half, left full
  for (const auto& c : cases) {
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(c.device), volume), c.result) << c.device;
    if (c.result == MMSYSERR_NOERROR) expected.push_back(volume);
    // A different value for each case shows which calls got through: 0x8000FFFF and 0x8000EFFF are
    // recorded, and 0x8000DFFF, sent to device 1, is not.
    volume -= 0x1000;
  }
  EXPECT_EQ(audio().Volumes(), expected);
}

// A backend without an audio device.
class Silent : public HeadlessBackend {
 public:
  // Null is how a backend says that it has no sound output.
  hb::backend::AudioOutput* Audio() override { return nullptr; }
};

// Playing fails both once and in a loop, while the call that stops sounds still succeeds, so a
// program may stop them without knowing whether there is a device.
TEST(PlaySoundWithoutDevice, RunsOnSilently) {
  hb::backend::Install(std::make_unique<Silent>());
  const std::vector<uint8_t> image = Wave(100);
  EXPECT_FALSE(PlaySoundA(Image(image), nullptr, SND_MEMORY | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA(Image(image), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_EQ(waveOutSetVolume(nullptr, 0xFFFF), MMRESULT(MMSYSERR_NODRIVER));
  hb::backend::Install(nullptr);
}

}  // namespace
