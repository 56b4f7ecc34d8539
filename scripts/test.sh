#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests, the display tests under a
# private Xvfb, the whole suite again under AddressSanitizer+UndefinedBehaviorSanitizer, the threaded
# tests under ThreadSanitizer and a short smoke of every fuzz target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/deps.sh" test

xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

start_xvfb() {
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

configure_build() { # dir, extra cmake args...
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

run_ctest() { # dir, ctest args...
  local dir=$1; shift
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

echo "== build ($(date +%T))"
configure_build "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== unit tests ($(date +%T))"
run_ctest "$top/build/test" -LE gui
start_xvfb
echo "== display tests on $DISPLAY ($(date +%T))"
# One at a time: they share the screen, its focus and its pointer.
run_ctest "$top/build/test" -L gui --no-tests=ignore -j 1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer ($(date +%T))"
configure_build "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_SANITIZE=address
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
run_ctest "$top/build/asan" -LE gui
# SDL unloads the system libraries it opened (D-Bus, input methods) at exit, so what they keep until
# then shows up as leaks of an unknown module that no suppression can name: no leak check here.
ASAN_OPTIONS=detect_leaks=0 run_ctest "$top/build/asan" -L gui --no-tests=ignore -j 1
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== ThreadSanitizer (threaded tests) ($(date +%T))"
configure "$top/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_SANITIZE=thread
cmake --build "$top/build/tsan" -j "$jobs" --target threaded_tests
TSAN_OPTIONS="halt_on_error=1:suppressions=$top/tests/tsan.supp" run_ctest "$top/build/tsan" -L threads --no-tests=ignore

echo "== fuzz smoke ($(date +%T))"
configure_build "$top/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVIX_TESTS=OFF
shopt -s nullglob
# Each target runs on one core, so they run side by side, at most one per core; a finding fails the
# run and its log is shown.
fuzzlogs=$(mktemp -d)
pids=()
names=()
for f in "$top"/build/fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds="$top/tests/fixtures/fuzz/${name#fuzz_}"
  work="$fuzzlogs/$name.corpus"
  mkdir "$work"
  # New inputs go to the first folder: keep them out of the source tree.
  args=(-max_total_time=20 -rss_limit_mb=2048 "$work")
  [ -d "$seeds" ] && args+=("$seeds")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  ( cd "$fuzzlogs" && exec "$f" "${args[@]}" >"$fuzzlogs/$name.log" 2>&1 ) &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "-- $name: $(tail -n 1 "$fuzzlogs/$name.log")"
  else
    echo "-- $name FAILED:"
    tail -n 40 "$fuzzlogs/$name.log"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || { echo "fuzzing found a problem; logs and inputs are in $fuzzlogs" >&2; exit 1; }
rm -rf "$fuzzlogs"
echo "== all tests passed ($(date +%T))"
