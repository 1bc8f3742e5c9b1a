/*
 * Keeps a log of sounds in place of playing them, and works out from the clock whether the latest
 * would still be heard. Play closes the previous entry and appends a new one, Stop closes the
 * latest, and no entry is removed. No timer runs: a sound that plays out keeps End::None, and its
 * end follows from its start and length. Methods ending in Locked expect mutex_ to be held.
 */
#include "hb_headless.h"

#include <algorithm>

namespace hb::backend {

HeadlessAudio::Clock::duration HeadlessAudio::Sound::Length() const {
  const size_t frameBytes = size_t(channels) * size_t(bits / 8);
  // Also covers fewer than 8 bits, where bits / 8 is 0. A length of zero means the sound is over
  // as soon as it starts, unless it loops.
  if (rate <= 0 || frameBytes == 0) return {};
  const auto frames = int64_t(bytes / frameBytes);
  // For 88200 bytes of 16-bit stereo at 22050 Hz, a frame is 4 bytes, which gives 22050 frames and
  // 1000000 microseconds.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(frames * 1000000 / rate));
}

uint64_t HeadlessAudio::HashOf(const void* data, size_t bytes) {
  uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const uint8_t*>(data);
  // Xor comes before the multiplication, as FNV-1a requires; the order changes the result. No
  // bytes at all give the starting value.
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool HeadlessAudio::PlayingLocked(Clock::time_point now) const {
  if (sounds_.empty()) return false;
  // Looking at the last entry is enough, because Play ends the one before it.
  const Sound& last = sounds_.back();
  return last.end == End::None && (last.loop || now - last.started < last.Length());
}

// Only a sound still sounding can be cut off; one that has run out stays as
// it ended, by itself.
void HeadlessAudio::EndLocked(End how, Clock::time_point now) {
  if (!PlayingLocked(now)) return;
  sounds_.back().end = how;
  sounds_.back().ended = now;
}

void HeadlessAudio::Play(const PcmSound& sound, bool loop) {
  // Read once, so a replaced sound's `ended` equals its successor's `started`.
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  EndLocked(End::Replaced, now);
  Sound s;
  s.serial = int(sounds_.size()) + 1;
  s.hash = HashOf(sound.data, sound.bytes);
  s.bytes = sound.bytes;
  s.rate = sound.rate;
  s.channels = sound.channels;
  s.bits = sound.bits;
  s.head.assign(sound.data, sound.data + std::min<size_t>(sound.bytes, 16));
  s.loop = loop;
  s.started = now;
  sounds_.push_back(std::move(s));
  changed_.notify_all();
}

void HeadlessAudio::Stop() {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  EndLocked(End::Stopped, now);
  ++stops_;
  changed_.notify_all();
}

bool HeadlessAudio::Playing() {
  std::lock_guard lock(mutex_);
  return PlayingLocked(Clock::now());
}

std::vector<HeadlessAudio::Sound> HeadlessAudio::Sounds() const {
  std::lock_guard lock(mutex_);
  return sounds_;
}

void HeadlessAudio::SetVolume(uint16_t left, uint16_t right) {
  std::lock_guard lock(mutex_);
  // Left in the low half, right in the high: left 0x8000 and right 0xFFFF are stored as
  // 0xFFFF8000.
  volumes_.push_back(uint32_t(left) | uint32_t(right) << 16);
}

std::vector<uint32_t> HeadlessAudio::Volumes() const {
  std::lock_guard lock(mutex_);
  return volumes_;
}

int HeadlessAudio::Stops() const {
  std::lock_guard lock(mutex_);
  return stops_;
}

// Counts sounds started since construction, whether or not they still play.
bool HeadlessAudio::WaitSounds(size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sounds_.size() >= count; });
}

}  // namespace hb::backend
