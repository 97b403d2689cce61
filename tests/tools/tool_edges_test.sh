#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The test tools' edges: values out of range are refused with a message, and
# two clones keep their builds apart.
# Usage: tool_edges_test.sh soak_options|strength_options|fuzz_seconds|build_dirs
# (VEXA_SOURCE_DIR, VEXA_SOAK_RUN and VEXA_STRENGTH come from
# tests/tools/CMakeLists.txt)
set -euo pipefail

source_dir=${VEXA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs "$@", then checks its status and that its stderr matches `pattern`
# (an empty pattern: stderr is empty).
expect() {
  local status=$1 pattern=$2
  shift 2
  local got=0
  # A value taken for a huge one would run for hours: that fails too.
  timeout 120 "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  [ "$got" -eq "$status" ] || fail "$(printf '%q ' "$@"): status $got, not $status; stderr: $(cat "$work/err")"
  if [ -z "$pattern" ]; then
    [ ! -s "$work/err" ] || fail "$(printf '%q ' "$@"): stderr: $(cat "$work/err")"
    return
  fi
  grep -qE -- "$pattern" "$work/err" || fail "$(printf '%q ' "$@"): stderr does not match '$pattern': $(cat "$work/err")"
}

soak_options() {
  local soak=${VEXA_SOAK_RUN:?}
  local range='needs a whole number from'
  # status, stderr pattern, arguments
  expect 2 "--games $range 1 to [0-9]+, not '99999999999999999999'" "$soak" --games 99999999999999999999
  expect 2 "--games $range 1 to [0-9]+, not '9223372036854775808'" "$soak" --games 9223372036854775808
  expect 2 "--games $range 1 to [0-9]+, not '0'" "$soak" --games 0
  expect 2 "--games $range 1 to [0-9]+, not '-5'" "$soak" --games -5
  expect 2 "--games $range 1 to [0-9]+, not ' 5'" "$soak" --games ' 5'
  expect 2 "--games $range 1 to [0-9]+, not '\\+5'" "$soak" --games +5
  expect 2 "--games $range 1 to [0-9]+, not ''" "$soak" --games
  expect 2 "--threads $range 1 to 1024, not '99999'" "$soak" --threads 99999
  expect 2 "--threads $range 1 to 1024, not '0'" "$soak" --threads 0
  expect 2 "--seed $range 0 to 18446744073709551615, not '18446744073709551616'" "$soak" --seed 18446744073709551616
  expect 2 "--game $range 0 to [0-9]+, not '99999999999999999999'" "$soak" --game 99999999999999999999
  expect 2 "unknown option '--gmaes'" "$soak" --gmaes 5
  # An echoed value cannot recolour the terminal or split the line.
  expect 2 "unknown option '\\\\x1b\\[31m\\\\n'" "$soak" $'\e[31m\n' 1
  # Threads to spare for one more at most (ulimit -u 2: this process and one
  # thread, when the user runs nothing else): said, and no abort, also with
  # a thread already running. Root is exempt from the limit, so as root the
  # program runs as nobody, from a copy it can read.
  local limited=$soak runner=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    cp "$soak" "$work/vexa_soak_run"
    limited=$work/vexa_soak_run
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  # The leak check at the end needs a thread of its own.
  expect 1 '^vexa_soak_run: cannot start 4 threads: Resource temporarily unavailable$' \
    env ASAN_OPTIONS=detect_leaks=0 "${runner[@]}" bash -c 'ulimit -u 2 && exec "$0" --games 8 --threads 4' "$limited"
  # The edges of each range are taken.
  expect 0 '' "$soak" --games 3 --threads 1024 --seed 18446744073709551615
  grep -q '^soak: 3 games' "$work/out" || fail "--games 3: $(cat "$work/out")"
  expect 0 '' "$soak" --seed 0 --game 9223372036854775807
}

strength_options() {
  local strength=${VEXA_STRENGTH:?}
  # status, stderr pattern, arguments; every refusal is one line
  local refusals=(
    "lookahead:D takes a depth D from 0 to 4, not '-1'|lookahead:-1 greedy"
    "lookahead:D takes a depth D from 0 to 4, not '9'|lookahead:9 greedy"
    "lookahead:D takes a depth D from 0 to 4, not 'abc'|greedy lookahead:abc"
    "lookahead:D takes a depth D from 0 to 4, not ''|lookahead: greedy"
    "rollout:N takes N playouts from 1 to 10000, not '0'|rollout:0 greedy"
    "rollout:N takes N playouts from 1 to 10000, not '10001'|rollout:10001 greedy"
    "rollout:N:H takes H moves from 1 to 216, not '-3'|rollout:5:-3 greedy"
    "rollout:N:H takes H moves from 1 to 216, not '217'|rollout:5:217 greedy"
    "unknown strategy 'lookahead' |lookahead greedy"
    "--threads needs a whole number from 1 to 1024$|greedy random --threads"
    "--threads needs a whole number from 1 to 1024, not '0'|--threads=0 greedy random"
    "--games needs a whole number from 1 to 1000000000, not '\\+5'|--games=+5 greedy random"
    "--seed needs a whole number from 0 to 18446744073709551615, not '-1'|--seed -1 greedy random"
    "unknown option '--gmaes'|--gmaes 5 greedy random"
    "needs two strategies, A and B, not 1|greedy"
  )
  local entry args
  for entry in "${refusals[@]}"; do
    read -ra args <<<"${entry#*|}"
    expect 2 "^vexa_strength: ${entry%%|*}" "$strength" "${args[@]}"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "${entry#*|}: not one line: $(cat "$work/err")"
  done
  # Seed 0, as the soak takes it; each value after '=' or as the next argument.
  expect 0 '' "$strength" --games 2 --threads 1 --seed 0 greedy random
  grep -q '^greedy vs random: 2 games, seed 0:' "$work/out" || fail "--seed 0: $(cat "$work/out")"
  # Two games won of two still leave a wide interval, not one point.
  local interval
  interval=$(sed -nE 's/.*95 % interval ([0-9.]+) \.\. ([0-9.]+) %.*/\1 \2/p' "$work/out")
  awk -v i="$interval" 'BEGIN { split(i, b, " "); exit !(b[1] + 0 < b[2] - 10) }' ||
    fail "two games: the interval is '$interval': $(grep 'win rate' "$work/out")"
  expect 0 '' "$strength" --games=2 --threads=1 --seed=7 lookahead:0 rollout:1:1
  grep -q '^lookahead:0 vs rollout:1:1: 2 games, seed 7:' "$work/out" || fail "--seed=7: $(cat "$work/out")"
  # The script says so before it builds anything.
  local option
  for option in --threads --seed; do
    expect 2 "^strength: $option needs a value" "$source_dir/tools/strength" greedy random "$option"
  done
}

# A clone of the tools: the scripts as they are, and a cmake that notes its
# arguments and fails, so nothing is built.
fake_clone() {
  local clone=$1
  mkdir -p "$clone/tools" "$clone/tests/fuzz" "$clone/bin"
  cp "$source_dir/tools/soak" "$clone/tools/soak"
  cp "$source_dir/tests/fuzz/run-fuzz" "$clone/tests/fuzz/run-fuzz"
  printf '#!/bin/sh\nexit 0\n' >"$clone/tools/ensure-packages"
  printf '#!/bin/sh\necho "$@" >>"%s/cmake.log"\nexit 1\n' "$clone" >"$clone/bin/cmake"
  chmod +x "$clone/tools/ensure-packages" "$clone/bin/cmake"
}

fuzz_seconds() {
  fake_clone "$work/clone"
  local value
  for value in 0 -5 abc 1.5 ' 60' 86401 99999999999999999999 $'3\e[31m'; do
    expect 2 'VEXA_FUZZ_SECONDS must be a whole number of seconds from 1 to 86400' \
      env PATH="$work/clone/bin:$PATH" VEXA_FUZZ_SECONDS="$value" "$work/clone/tests/fuzz/run-fuzz"
    [ ! -e "$work/clone/cmake.log" ] || fail "VEXA_FUZZ_SECONDS='$value' went on to build"
    if grep -q $'\e' "$work/err"; then fail "VEXA_FUZZ_SECONDS='$value' echoed an ESC"; fi
  done
  # Good values reach the build (which the fake cmake fails).
  for value in 1 60 86400 007; do
    expect 1 '' env PATH="$work/clone/bin:$PATH" VEXA_FUZZ_SECONDS="$value" "$work/clone/tests/fuzz/run-fuzz"
    [ -s "$work/clone/cmake.log" ] || fail "VEXA_FUZZ_SECONDS=$value did not reach the build"
    rm -f "$work/clone/cmake.log"
  done
}

# The build directory each tool of a clone configures by default.
default_build() {
  local clone=$1 tool=$2
  rm -f "$clone/cmake.log"
  env -u VEXA_SOAK_BUILD PATH="$clone/bin:$PATH" "$clone/$tool" >/dev/null 2>&1 || true
  sed -n 's/.* -B \([^ ]*\).*/\1/p' "$clone/cmake.log" | head -n 1
}

build_dirs() {
  local tool first second
  fake_clone "$work/one"
  fake_clone "$work/two"
  for tool in tools/soak tests/fuzz/run-fuzz; do
    first=$(default_build "$work/one" "$tool")
    second=$(default_build "$work/two" "$tool")
    [ -n "$first" ] && [ -n "$second" ] || fail "$tool: no build directory configured ('$first', '$second')"
    [ "$first" != "$second" ] || fail "$tool: both clones build in $first"
    case $first in "$work/one/"*) ;; *) fail "$tool: the build of clone one is outside it: $first" ;; esac
  done
}

"${1:?usage: tool_edges_test.sh soak_options|strength_options|fuzz_seconds|build_dirs}"
[ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
echo "$1: all cases pass"
