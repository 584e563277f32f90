/*
 * Builds a gnuplot script as one string, saves it, and runs gnuplot on it as a child process,
 * blocking until that ends. drawPlots() checks the folder name before script() puts it into quoted
 * strings. Each failure it detects ends the call with its own message.
 */
#include "Plots.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <vector>

extern char** environ;

namespace sim {

namespace {

// Paths go into the script between single quotes, which gnuplot ends at the
// next quote: a folder with one in its name is not drawn into.
bool quotable(const std::string& path) {
  return path.find('\'') == std::string::npos && path.find('\n') == std::string::npos;
}

// The folder is joined straight to each file name, so it must end in a separator: "out/" gives
// "out/stage.png". Settings stay in force from one plot to the next, so the order of these lines
// matters.
std::string script(const std::string& folder, const std::string& title) {
  const std::string data = "'" + folder + "timeline.csv'";
  std::string s;
  s += "set datafile separator ','\n";
  s += "set terminal pngcairo size 1000,600 noenhanced\n";
  s += "set key below\nset grid\nset xlabel 'game days'\nset autoscale xfix\n";
  s += "set output '" + folder + "stage.png'\n";
  s += "set title '" + title + ": stage over time'\nset ylabel 'main stage'\n";
  s += "set y2label 'run'\nset y2tics\nset ytics nomirror\nset y2range [0:*]\n";
  s += "plot " + data + " using 2:3 with lines lw 2 title 'stage', " + data +
       " using 2:4 with lines lw 2 dt 2 title 'best stage', " + data +
       " using 2:5 axes x1y2 with steps title 'run (right axis)'\n";
  // Over many days a player who reincarnates every half hour fills the
  // stage plot solid; the first day shows the shape of its runs.
  s += "set output '" + folder + "stage_first_day.png'\n";
  s += "set title '" + title + ": stage over the first game day'\nset xlabel 'game hours'\n";
  s += "set xrange [0:24]\nset xtics 2\n";
  // Column 1 is divided by 3600 to give hours, so 7200 is drawn at 2.
  s += "plot " + data + " using ($1/3600):3 with lines lw 2 title 'stage', " + data +
       " using ($1/3600):5 axes x1y2 with steps title 'run (right axis)'\n";
  s += "set xlabel 'game days'\nset autoscale xfix\nset xtics autofreq\n";
  // The right axis would otherwise carry over into the currency plot, which draws nothing against
  // it.
  s += "unset y2label\nunset y2tics\nset ytics mirror\n";
  s += "set output '" + folder + "currencies.png'\n";
  s += "set title '" + title + ": currencies over time'\nset ylabel 'amount (log scale)'\n";
  // The raised exponent needs enhanced text, which the first terminal line turned off; a tick at
  // 1000 reads as 10 with a raised 3.
  s += "set logscale y\nset format y '10^{%L}'\nset terminal pngcairo size 1000,600 enhanced\n";
  // A log scale has no place for zero, so such a value becomes 1/0, which gnuplot treats as
  // undefined and leaves out.
  s += "plot " + data + " using 2:($6>0?$6:1/0) with lines lw 2 title 'gold', " + data +
       " using 2:($7>0?$7:1/0) with lines lw 2 title 'crystals', " + data +
       " using 2:($8>0?$8:1/0) with lines lw 2 title 'jewels'\n";
  s += "set output '" + folder + "attack_income.png'\n";
  s += "set title '" + title + ": attack and income'\nset ylabel 'log scale'\n";
  s += "plot " + data + " using 2:($11>0?$11:1/0) with lines lw 2 title 'hero attack', " + data +
       " using 2:($12>0?$12:1/0) with lines lw 2 title 'business gold per second'\n";
  s += "unset output\n";
  return s;
}

}  // namespace

std::string drawPlots(const std::string& folder, const std::string& title) {
  if (!quotable(folder)) return "plots skipped: the folder name holds a quote";
  const std::string path = folder + "plots.gp";
  {
    // The inner block closes the stream, so the script is flushed to disk before gnuplot opens it.
    std::ofstream out(path);
    if (!out) return "plots skipped: cannot write " + path;
    out << script(folder, title);
  }
  // Started without a shell: the folder name is passed as it is.
  std::vector<char*> argv = {const_cast<char*>("gnuplot"), const_cast<char*>(path.c_str()),
                             nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv.data(), environ) != 0)
    return "plots skipped: gnuplot is not installed (the CSV files are written)";
  int status = 0;
  // A child ended by a signal has no exit status, so WIFEXITED comes before any use of
  // WEXITSTATUS.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
    return "plots skipped: gnuplot did not finish";
  // Some systems report a successful spawn even when the program cannot be executed; the child
  // then exits with 127.
  if (WEXITSTATUS(status) == 127) return "plots skipped: gnuplot is not installed";
  if (WEXITSTATUS(status) != 0) return "plots skipped: gnuplot failed on " + path;
  return "plots: " + folder + "stage.png, stage_first_day.png, currencies.png, attack_income.png";
}

}  // namespace sim
