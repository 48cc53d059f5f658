#pragma once
// Root writes any file, so a case about a read-only file runs as an ordinary user (nobody) in a
// child process when the tests run as root. The child's code is its result; 101 means it did
// not end normally, 100 that it could not drop its privileges.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

inline int RunWithoutPrivileges(const std::function<int()>& run) {
  if (::geteuid() != 0) return run();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(run());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

}  // namespace test_support
