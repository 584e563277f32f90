// Running the built launcher, or any command, in a child process for the
// tests of the launcher: what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace child_process {

// What a child process printed (standard output and error together) and how
// it ended.
struct Outcome {
  int exitCode = -1;  // -1 also for a process that did not exit normally
  std::string output;
};

inline Outcome run(const std::string& command) {
  Outcome outcome;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer;
  size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    outcome.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// The launcher sits beside the test program in the build folder; "" when it
// is not built.
inline std::string launcherPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const std::filesystem::path launcher = self.parent_path() / "zentrel";
  return std::filesystem::exists(launcher) ? launcher.string() : "";
}

inline bool hasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace child_process
