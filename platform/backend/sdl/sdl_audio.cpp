#include "backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstring>

namespace hb::backend {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 23 ms a buffer: a click is heard with the press, and a synthesizer
// rendering into the same stream has room to keep up.
constexpr int kBufferFrames = 1024;
// ALSA reports a missing sound card on standard error, line after line, from
// inside SDL's probing. Without a device the program is to run on without a
// word, so ALSA's reports are given a handler that drops them. SDL loads the
// same library by the same name, so the handler holds for it too.
void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(DropAlsaReport);
  // Kept loaded: the handler must outlive every use of the library.
}

SdlAudio::SdlAudio() : mixer_(kRate) {}

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::OpenInBackground() {
  if (opener_.joinable() || open_) return;
  opener_ = std::thread([this] {
    const bool open = Open();
    {
      std::lock_guard lock(mutex_);
      open_ = open;
      settled_ = true;
    }
    settle_.notify_all();
    // SDL keeps per-thread data (its error text) that only its own threads free.
    SDL_TLSCleanup();
  });
}

bool SdlAudio::Open() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL converts to the device's own format (no changes were allowed), so
  // the mix is always ours; SDL_mixer's channels are not used.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (rate != kRate || format != AUDIO_S16SYS || channels != kChannels) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(0);
  rate_ = rate;
  Mix_HookMusic(MixInto, this);
  return true;
}

void SdlAudio::MixInto(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

AudioOutput* SdlAudio::Output() {
  std::unique_lock lock(mutex_);
  if (opener_.joinable()) settle_.wait(lock, [this] { return settled_; });
  return open_ ? this : nullptr;
}

void SdlAudio::HookMusic(SoundMixer::Music render, void* user) { mixer_.SetMusic(render, user); }

void SdlAudio::Close() {
  if (opener_.joinable()) opener_.join();
  std::lock_guard lock(mutex_);
  mixer_.SetMusic(nullptr, nullptr);
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);
  mixer_.Stop();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

bool ConvertSound(const PcmSound& sound, bool loop, uint16_t format, int channels, int rate,
                  std::vector<uint8_t>* out) {
  const SDL_AudioFormat from = sound.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, from, Uint8(sound.channels), sound.rate, format, Uint8(channels), rate) < 0)
    return false;
  // The resampler takes silence for what lies before the first frame and
  // after the last; a loop converted alone would dip at every join. Three
  // copies in a row are converted and the middle one kept: its edges saw the
  // loop's own neighbours.
  const size_t copies = loop && cvt.rate_incr != 1.0 ? 3 : 1;
  const size_t inBytes = sound.bytes * copies;
  if (inBytes > size_t(INT32_MAX) / size_t(cvt.len_mult)) return false;
  out->assign(inBytes * size_t(cvt.len_mult), 0);
  for (size_t i = 0; i < copies; ++i) std::memcpy(out->data() + i * sound.bytes, sound.data, sound.bytes);
  cvt.buf = out->data();
  cvt.len = int(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  const size_t converted = cvt.needed ? size_t(cvt.len_cvt) : inBytes;
  const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels);
  const size_t oneFrames = converted / frameBytes / copies;
  if (copies > 1) std::memmove(out->data(), out->data() + oneFrames * frameBytes, oneFrames * frameBytes);
  out->resize(oneFrames * frameBytes);
  return true;
}

void SdlAudio::Play(const PcmSound& sound, bool loop) {
  if (!open_) return;
  std::vector<uint8_t> bytes;
  std::vector<int16_t> samples;
  if (sound.bytes > 0 && ConvertSound(sound, loop, AUDIO_S16SYS, kChannels, rate_, &bytes)) {
    samples.resize(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  }
  // Whatever plays now ends, even when the new sound has nothing to play.
  mixer_.Play(std::move(samples), loop);
}

void SdlAudio::SetVolume(uint16_t left, uint16_t right) { mixer_.SetEffectVolume(left / 65535.f, right / 65535.f); }

void SdlAudio::Stop() {
  if (open_) mixer_.Stop();
}

bool SdlAudio::Playing() { return open_ && mixer_.Playing(); }

}  // namespace hb::backend
