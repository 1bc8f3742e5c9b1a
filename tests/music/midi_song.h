// Small Standard MIDI Files built in a test, and a recorder of what the
// sequencer sends, safe to fill from the timer's thread.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8_t>;

// The 14-byte header chunk. Each of the three values goes out as two bytes, high byte first: a
// division of 480 becomes 0x01 0xE0.
inline Bytes Header(int format, int tracks, int division) {
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  for (int v : {format, tracks, division}) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  return b;
}

// The length counts the event bytes alone, without the 8 bytes before them. No End of Track is
// added, so the caller's events must bring their own.
inline Bytes Track(const Bytes& events) {
  const uint32_t n = uint32_t(events.size());
  Bytes b = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  b.insert(b.end(), events.begin(), events.end());
  return b;
}

// A single track makes a format 0 file, any other number format 1.
inline Bytes Song(int division, std::initializer_list<Bytes> tracks) {
  Bytes out = Header(tracks.size() == 1 ? 0 : 1, int(tracks.size()), division);
  for (const Bytes& t : tracks) {
    Bytes chunk = Track(t);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the sequencer sent, in order.
class Sent {
 public:
  void Add(DWORD message) {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.push_back(message);
    changed_.notify_all();
  }
  // Hands out a copy, so a test can look through it while the timer's thread goes on adding.
  std::vector<DWORD> Messages() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return messages_;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.clear();
  }
  size_t Count() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return messages_.size();
  }
  // Waits until what was sent satisfies `done`; false after `timeoutMs`.
  bool WaitFor(const std::function<bool(const std::vector<DWORD>&)>& done, int timeoutMs = 10000) const {
    std::unique_lock<std::mutex> hold(mutex_);
    // `done` is tested once before any waiting, so messages already there count. It runs with the
    // mutex held and must not call this object's methods, which would lock it again.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return done(messages_); });
  }

 private:
  // Mutable, so that the const methods can lock and wait.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<DWORD> messages_;
};

}  // namespace miditest
