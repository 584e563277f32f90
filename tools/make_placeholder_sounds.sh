#!/bin/sh
# Makes the placeholder sounds: short, quiet, distinct effect tones and a few
# seconds of looping melody for each piece of music, as MP3 files in
# OUTDIR/sounds/. Needs SoX and LAME; without them it says so and makes
# nothing, so a build on a machine without them still passes.
#
# usage: make_placeholder_sounds.sh OUTDIR
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out="$1/sounds"

for tool in sox lame; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make_placeholder_sounds: $tool not found, placeholder sounds skipped"
    exit 0
  fi
done

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

rate=44100

# encode NAME: turns $work/NAME.wav into $out/NAME.mp3, replacing any old file
# only once the new one is whole.
encode() {
  lame --quiet -m m -b 64 "$work/$1.wav" "$work/$1.mp3"
  mv -f "$work/$1.mp3" "$out/$1.mp3"
}

# effect NAME WAVE FROM TO SECONDS: one short tone gliding from FROM Hz to TO Hz.
effect() {
  sox -n -r "$rate" -c 1 -b 16 "$work/$1.wav" \
    synth "$5" "$2" "$3-$4" fade q 0.005 "$5" 0.05 vol 0.3
  encode "$1"
}

# music NAME WAVE BEAT NOTE...: a melody of notes (semitones from A4) of BEAT
# seconds each, with no fade at the ends so it loops without a gap.
music() {
  name=$1 wave=$2 beat=$3
  shift 3
  i=0
  parts=""
  for note in "$@"; do
    i=$((i + 1))
    part="$work/$name-$i.wav"
    sox -n -r "$rate" -c 1 -b 16 "$part" \
      synth "$beat" "$wave" "%$note" fade q 0.01 "$beat" 0.04 vol 0.2
    parts="$parts $part"
  done
  # shellcheck disable=SC2086 # the list of parts is meant to split
  sox $parts "$work/$name.wav"
  encode "$name"
}

# Packaged music.
music bgm_top sine 0.3 0 4 7 12 7 4 0 -5 0 4 7 4
music bgm_arena square 0.2 -12 -12 -9 -7 -12 -12 -5 -7 -12 -12 -9 -7 -5 -7 -9 -12
music bgm_gacha triangle 0.25 3 7 10 15 10 7 3 -2 3 7 10 7

# Packaged effects.
effect se_touch sine 1200 1200 0.06
effect se_buy triangle 880 1320 0.15
effect se_coinget square 1568 2093 0.1
effect se_vs_win triangle 523 1046 0.5
effect se_bossalert sawtooth 220 180 0.6
effect se_coingetfin square 2093 2637 0.2
effect se_lost sine 440 220 0.5
effect se_run sine 600 300 0.2
effect se_gacha triangle 300 1200 0.8
effect se_gacha_get_1 sine 523 523 0.3
effect se_gacha_get_2 sine 587 587 0.3
effect se_gacha_get_3 sine 659 659 0.3
effect se_gacha_get_4 sine 698 698 0.35
effect se_gacha_get_5 sine 784 784 0.4
effect se_gacha_get_6 sine 880 988 0.5
effect se_mix_success triangle 660 1320 0.4
effect se_mix_failure sawtooth 330 165 0.4
effect se_mixing square 400 500 0.3
effect se_mow sawtooth 900 400 0.12
effect se_levelup triangle 523 1568 0.45

# Downloaded effects (battle hits).
effect effect31 sawtooth 300 120 0.12
effect effect6 square 500 200 0.1
effect effect7 sawtooth 700 250 0.14
effect effect14 square 250 90 0.18

# Downloaded stage music.
music bgm_stage_1 sine 0.25 0 2 4 5 7 5 4 2 0 -3 -1 0
music bgm_stage_2 triangle 0.25 -3 0 4 0 -3 0 4 7 5 4 2 0
music bgm_stage_3 square 0.2 -5 -5 2 2 -3 -3 0 0 -5 -5 2 2 4 2 0 -1
music bgm_stage_4 triangle 0.3 -7 -3 0 5 4 0 -3 -5 -7 -3 0 -1
music bgm_stage_5 sawtooth 0.2 -12 -9 -5 -12 -9 -5 0 -2 -12 -9 -5 -12 -9 -5 -2 0
