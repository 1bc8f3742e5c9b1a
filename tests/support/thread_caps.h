// Tests run as root, whom file modes do not stop. This takes the override of
// file permissions away from the calling thread only (capabilities are per
// thread), so that a read-only file is read-only to it; given back on leaving.
#pragma once

namespace testsupport {

class NoPermissionOverride {
 public:
  NoPermissionOverride();
  ~NoPermissionOverride();
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  bool dropped_ = false;
};

// Drops it for good on the calling thread (for a thread the test does not own).
void DropPermissionOverride();

}  // namespace testsupport
