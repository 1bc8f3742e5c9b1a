/*
 * Offers a list of named devices plus the synthesizer, and logs what is done to them instead of
 * making sound. Open hands out a Port that reports its messages, resets and closing back to its
 * owner through Record, which stamps and appends each event under mutex_. The owner must outlive
 * its ports, as they hold a plain pointer to it.
 */
#include "hb_headless.h"

#include <chrono>

namespace hb::backend {

class HeadlessMidi::Port final : public MidiPort {
 public:
  Port(HeadlessMidi* owner, int device, int serial) : owner_(owner), device_(device), serial_(serial) {}
  ~Port() override {
    // Record takes mutex_ itself, so the lock for the counter comes after it; holding it across
    // the call would deadlock.
    owner_->Record(Kind::Close, device_, serial_, 0);
    std::lock_guard lock(owner_->mutex_);
    --owner_->open_;
  }
  void Send(uint32_t message) override { owner_->Record(Kind::Short, device_, serial_, message); }
  void Reset() override { owner_->Record(Kind::Reset, device_, serial_, 0); }

 private:
  HeadlessMidi* owner_;
  int device_, serial_;
};

int HeadlessMidi::Count() {
  std::lock_guard lock(mutex_);
  return int(names_.size());
}

bool HeadlessMidi::Name(int id, std::string* name) {
  std::lock_guard lock(mutex_);
  // The synthesizer's negative id has no name here. On false, *name is unchanged.
  if (id < 0 || id >= int(names_.size()) || unreadable_.count(id)) return false;
  *name = names_[size_t(id)];
  return true;
}

std::unique_ptr<MidiPort> HeadlessMidi::Open(int id) {
  int serial;
  {
    std::lock_guard lock(mutex_);
    if (id != kSynthesizer && (id < 0 || id >= int(names_.size()))) return nullptr;
    if (refused_.count(id)) return nullptr;
    serial = ++ports_;
    ++open_;
  }
  Record(Kind::Open, id, serial, 0);
  return std::make_unique<Port>(this, id, serial);
}

bool HeadlessMidi::SetVolume(int id, uint16_t left, uint16_t right) {
  if (id != kSynthesizer) return false;
  // Volume belongs to no port, hence port 0. The message holds left in the low 16 bits and right
  // in the high 16.
  Record(Kind::Volume, id, 0, uint32_t(left) | uint32_t(right) << 16);
  return true;
}

void HeadlessMidi::Record(Kind kind, int device, int port, uint32_t message) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event{kind, device, port, message, EventTimeNow()});
  changed_.notify_all();
}

void HeadlessMidi::SetDevices(std::vector<std::string> names) {
  // Unreadable and refused marks go by id, not name, so they carry over to whatever device now has
  // that id.
  std::lock_guard lock(mutex_);
  names_ = std::move(names);
}

void HeadlessMidi::SetUnreadable(int id, bool unreadable) {
  std::lock_guard lock(mutex_);
  if (unreadable) unreadable_.insert(id); else unreadable_.erase(id);
}

void HeadlessMidi::SetRefused(int id, bool refused) {
  std::lock_guard lock(mutex_);
  if (refused) refused_.insert(id); else refused_.erase(id);
}

std::vector<HeadlessMidi::Event> HeadlessMidi::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<uint32_t> HeadlessMidi::Messages() const {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> out;
  for (const Event& e : events_)
    if (e.kind == Kind::Short) out.push_back(e.message);
  return out;
}

void HeadlessMidi::Clear() {
  std::lock_guard lock(mutex_);
  // Port numbering and the open count carry on: after ports 1 and 2, the next is 3 even on an
  // empty log.
  events_.clear();
}

bool HeadlessMidi::WaitEvents(size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // Counts events now in the log, so a Clear starts the count again from zero.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return events_.size() >= count; });
}

int HeadlessMidi::OpenPorts() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace hb::backend
