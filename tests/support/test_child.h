// A process a test forks, which dies with the test. A child left waiting
// after a failed assertion would hold the output that ctest reads from the
// test open, and the failure would show as the test's timeout.
#pragma once

#include <sys/types.h>

namespace testsupport {

// fork(), the child to be killed once the forking thread ends (call it from
// the test's own thread, which lives as long as the test).
pid_t ForkTestChild();

}  // namespace testsupport
