// The headless backend's MIDI output: sends nothing anywhere, records every
// open, message, reset and close with its time, so that a test can compare
// what the program sent with a table. The devices it offers are set by the
// test (none by default: only the synthesizer, id -1).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace hb::backend {

class HeadlessMidi final : public MidiOutput {
 public:
  enum class Kind { Open, Short, Reset, Close };
  struct Event {
    Kind kind = Kind::Short;
    int device = 0;         // the id it was opened with (-1: the synthesizer)
    int port = 0;           // 1 for the first port opened, 2 for the next...
    uint32_t message = 0;   // Short only
    uint32_t time = 0;      // ms, the layer's clock (timeGetTime, EventTimeNow)
  };

  // --- MidiOutput (any thread) ---
  int Count() override;
  bool Name(int id, std::string* name) override;
  std::unique_ptr<MidiPort> Open(int id) override;

  // --- Test side (any thread) ---
  void SetDevices(std::vector<std::string> names);
  // The device's capabilities cannot be read (it is still counted).
  void SetUnreadable(int id, bool unreadable = true);
  // Opening this id (-1: the synthesizer) fails.
  void SetRefused(int id, bool refused = true);
  std::vector<Event> Events() const;
  // Only the short messages, packed, in the order sent.
  std::vector<uint32_t> Messages() const;
  void Clear();
  // Waits until `count` events in all have been recorded. False on timeout.
  bool WaitEvents(size_t count, int timeoutMs = 5000) const;
  // Ports open now.
  int OpenPorts() const;

 private:
  class Port;
  void Record(Kind kind, int device, int port, uint32_t message);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> names_;
  std::set<int> unreadable_, refused_;
  std::vector<Event> events_;
  int ports_ = 0, open_ = 0;
};

}  // namespace hb::backend
