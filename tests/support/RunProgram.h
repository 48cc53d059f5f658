#pragma once
// Running programs from the tests: a program as a separate process with its output, errors
// and exit status captured, and a shell command with its output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/TextFiles.h"

extern char** environ;

namespace test_support {

struct ProgramResult {
  int exit = -1;  // -1 when it did not start or did not exit normally
  std::string out, err;
};

// Runs the program argv[0] with stdin from /dev/null and stdout and stderr written to
// "stdout" and "stderr" in `folder`; the environment variables named in `dropped` are left out.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& folder,
                                const std::vector<std::string>& dropped = {}) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool keep = true;
    for (const std::string& name : dropped) {
      if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') {
        keep = false;
      }
    }
    if (keep) env.push_back(*e);
  }
  env.push_back(nullptr);
  const std::string out = folder + "/stdout", err = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult result;
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);
  if (spawned != 0) return result;
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

// Runs a shell command; its exit status, with stdout and stderr in `output`.
inline int RunShell(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
