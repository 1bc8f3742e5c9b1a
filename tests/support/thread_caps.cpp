/*
 * Switches root's two file permission overrides off and on in the calling thread's effective
 * capabilities.
 */
#include "thread_caps.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool SetOverride(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;
  const bool was = (data[0].effective & bit) != 0;
  // The permitted set is left alone, which is what allows raising them again.
  if (on)
    data[0].effective |= data[0].permitted & bit;
  else
    data[0].effective &= ~bit;
  // True only if this call changed something, so the destructor restores only what was taken.
  return syscall(SYS_capset, &header, data) == 0 && was != on;
}

}  // namespace

NoPermissionOverride::NoPermissionOverride() : dropped_(SetOverride(false)) {}

NoPermissionOverride::~NoPermissionOverride() {
  if (dropped_) SetOverride(true);
}

void DropPermissionOverride() { SetOverride(false); }

}  // namespace testsupport
