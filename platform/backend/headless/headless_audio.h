// The headless backend's audio output: plays nothing, records every sound
// asked for (what it was, looped or not, when it began and how it ended) so
// that a test can see what would have been heard.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "backend/backend.h"

namespace hb::backend {

class HeadlessAudio final : public AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;
  enum class End { None, Stopped, Replaced };

  struct Sound {
    int serial = 0;          // 1 for the first sound played, 2 for the next...
    uint64_t hash = 0;       // HashOf the PCM bytes
    size_t bytes = 0;
    int rate = 0, channels = 0, bits = 0;
    std::vector<uint8_t> head;  // the first bytes (up to 16) of the PCM
    bool loop = false;
    Clock::time_point started{}, ended{};  // ended: meaningful when `end` is not None
    End end = End::None;

    Clock::duration Length() const;  // of one pass
    // Ended by a stop or a new sound before one pass had played.
    bool CutOff() const { return end != End::None && ended - started < Length(); }
  };

  // --- AudioOutput (the program's main thread) ---
  void Play(const PcmSound& sound, bool loop) override;
  void Stop() override;
  bool Playing() override;

  // --- Test side (any thread) ---
  std::vector<Sound> Sounds() const;
  int Stops() const;  // Stop calls, also those with nothing playing
  // Waits until `count` sounds in all have been started. False on timeout.
  bool WaitSounds(size_t count, int timeoutMs = 5000) const;
  // FNV-1a of the bytes: what a test compares with the sound it expects.
  static uint64_t HashOf(const void* data, size_t bytes);

 private:
  bool PlayingLocked(Clock::time_point now) const;
  void EndLocked(End how, Clock::time_point now);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Sound> sounds_;
  int stops_ = 0;
};

}  // namespace hb::backend
