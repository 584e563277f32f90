// The script that plays the launcher in a real window for the tests: it
// starts the launcher under the X server that xvfb-run gives it, waits for the
// main scene, clicks design points where the window shows them, and closes
// the game as a player closing the window would.
#pragma once

#include <string>

namespace window_driver {

// A bash script taking the arguments: launcher, data directory, log file,
// then whatever `launchOptions` and `steps` use ($4 and on). `launchOptions`
// follow --data-dir on the launcher's command line; `steps` are lines of
// `click X Y` and `waitFor 'LOG TEXT' [N]` (the N-th such line, within 15 s).
// No leak check for the windowed launcher: the desktop's libraries keep
// allocations until the process ends.
inline std::string script(const std::string& launchOptions, const std::string& steps) {
  return R"SH(#!/bin/bash
set -u
log=$3
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$1" --data-dir "$2" )SH" +
         launchOptions + R"SH( >"$log" 2>&1 &
game=$!
waitFor() {  # a log line (the n-th of its kind with a second argument), up to 15 s
  for _ in $(seq 1 150); do
    [ "$(grep -c "$1" "$log")" -ge "${2:-1}" ] && return 0; sleep 0.1
  done
  echo "driver: no '$1' in time" >>"$log"; return 1
}
waitFor 'menu: page 2 opened' || { kill -TERM $game; wait $game; exit 1; }
sleep 1.5  # the transition into the main scene
window=$(xdotool search --sync --onlyvisible --name '^Zentrel$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
click() {  # a design point, mapped as the window shows the design area
  read -r px py < <(awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 320; if (h / 568 < s) s = h / 568
    printf "%d %d\n", (w - 320 * s) / 2 + x * s, (h - 568 * s) / 2 + (568 - y) * s }')
  xdotool mousemove --window "$window" "$px" "$py"; sleep 0.3
  xdotool click 1
}
)SH" + steps +
         R"SH(
# SDL turns the signal into a quit, as closing the window does. (A job started
# in the background ignores SIGINT.)
kill -TERM $game
wait $game
echo "driver: exit $?" >>"$log"
)SH";
}

}  // namespace window_driver
