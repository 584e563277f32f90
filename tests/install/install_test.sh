#!/bin/sh
# Installs the build into a temporary prefix, then runs the installed launcher
# headless from an unrelated folder: it must find its content beside itself
# and keep its saves in the XDG data folder.
# Usage: install_test.sh BUILD_DIR
set -eu
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT INT TERM

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log"
for file in bin/zentrel share/applications/zentrel.desktop \
    share/icons/hicolor/256x256/apps/zentrel.png \
    share/zentrel/content/settings.plist share/zentrel/content/csv/chara_master.csv \
    share/zentrel/content/fonts/LOGOG_UG.TTF share/zentrel/content/images/splash.png; do
  if [ ! -e "$tmp/prefix/$file" ]; then
    echo "install_test: $file was not installed" >&2
    exit 1
  fi
done

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
XDG_DATA_HOME="$tmp/xdg" "$tmp/prefix/bin/zentrel" --headless --seconds 5 >"$tmp/run.log" 2>&1 || {
  echo "install_test: the installed launcher failed" >&2
  cat "$tmp/run.log" >&2
  exit 1
}
if ! grep -q "content: $tmp/prefix/share/zentrel/content" "$tmp/run.log"; then
  echo "install_test: the installed launcher did not read the installed content" >&2
  cat "$tmp/run.log" >&2
  exit 1
fi
if [ ! -f "$tmp/xdg/zentrel/ztmaster/user_master.plist" ]; then
  echo "install_test: no save in the XDG data folder" >&2
  cat "$tmp/run.log" >&2
  exit 1
fi
echo "install_test: installed, ran from another folder, saved under XDG_DATA_HOME"
