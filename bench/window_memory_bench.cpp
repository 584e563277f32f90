// The memory of the real launcher in window mode: the launcher beside this
// program runs the game in a window for a few seconds in a child process,
// and its peak resident size (the kernel's high-water mark, from wait4) is
// reported with whether a GL or EGL library was ever mapped into it (its
// /proc/PID/maps, looked at while it runs).
//
// Argument 0: SDL's offscreen video driver (no display needed). Argument 1:
// the display of the environment (run the program under xvfb-run -a, or on
// a desktop); skipped when there is none.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BenchFolder.h"
#include "BenchMain.h"

namespace {

constexpr const char* kWindowSeconds = "3";
constexpr auto kMapsPollInterval = std::chrono::milliseconds(50);

std::string launcherPath() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : (self.parent_path() / "zentrel").string();
}

// Whether the process maps a GL, EGL or GPU driver library now.
bool mapsGraphicsLibrary(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* name : {"libGL", "libEGL", "libGLX", "libgallium", "_dri.so", "libvulkan"}) {
      if (line.find(name) != std::string::npos) return true;
    }
  }
  return false;
}

struct WindowRun {
  bool ran = false;
  double peakMegabytes = 0;
  bool graphicsLibrary = false;
};

WindowRun runWindow(const std::string& launcher, const std::string& dataDir, bool offscreen) {
  WindowRun run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* sink = std::freopen("/dev/null", "w", stdout);
    if (sink) std::freopen("/dev/null", "w", stderr);
    execl(launcher.c_str(), launcher.c_str(), "--seconds", kWindowSeconds, "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (done < 0) return run;
    run.graphicsLibrary = run.graphicsLibrary || mapsGraphicsLibrary(child);
    std::this_thread::sleep_for(kMapsPollInterval);
  }
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
  return run;
}

void BM_WindowPeakMemory(benchmark::State& state) {
  const bool offscreen = state.range(0) == 0;
  if (!offscreen && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  const std::string launcher = launcherPath();
  if (launcher.empty() || access(launcher.c_str(), X_OK) != 0) {
    state.SkipWithError("no launcher beside the benchmark");
    return;
  }
  BenchFolder folder;
  const std::string dataDir = folder.contentPath("data/");
  std::filesystem::create_directories(dataDir);
  double peak = 0;
  bool graphics = false;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const WindowRun run = runWindow(launcher, dataDir, offscreen);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!run.ran) {
      state.SkipWithError("the launcher failed");
      return;
    }
    peak = std::max(peak, run.peakMegabytes);
    graphics = graphics || run.graphicsLibrary;
  }
  state.counters["peak_MB"] = peak;
  state.counters["gl_mapped"] = graphics ? 1 : 0;
}
BENCHMARK(BM_WindowPeakMemory)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("display")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv, BenchDevices::AsGiven);
}
