#include "support/test_child.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

pid_t ForkTestChild() {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The death signal is asked for only now: a test that ended before that
    // left the child to another parent already.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  }
  return pid;
}

}  // namespace testsupport
