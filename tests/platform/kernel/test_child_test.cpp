// The tests' own children die with the test that forked them, so that one
// left waiting after a failed assertion cannot hold ctest's pipe open.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_child.h"

namespace {

TEST(TestChildren, DieWithTheTestThatForkedThem) {
  int pipeFds[2], ready[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(pipe(ready), 0);
  // A stand-in for a test process that fails and ends, its child waiting.
  const pid_t test = fork();
  if (test == 0) {
    close(pipeFds[0]);
    if (testsupport::ForkTestChild() == 0) {
      const pid_t self = getpid();
      (void)!write(pipeFds[1], &self, sizeof self);
      (void)!write(ready[1], "x", 1);
      for (;;) pause();  // holds the pipe open for as long as it lives
    }
    char c;
    (void)!read(ready[0], &c, 1);  // the test ends only once its child is set up
    _exit(0);
  }
  close(pipeFds[1]);
  close(ready[0]);
  close(ready[1]);
  pid_t child = -1;
  ASSERT_EQ(read(pipeFds[0], &child, sizeof child), ssize_t(sizeof child));
  int status = 0;
  ASSERT_EQ(waitpid(test, &status, 0), test);
  // The pipe reaches its end once the child has gone too.
  pollfd p{pipeFds[0], POLLIN, 0};
  char c;
  const bool gone = poll(&p, 1, 20'000) == 1 && read(pipeFds[0], &c, 1) == 0;
  if (!gone) kill(child, SIGKILL);
  close(pipeFds[0]);
  EXPECT_TRUE(gone) << "the child outlived the test";
}

}  // namespace
