#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests (those of refused access
# again as an unprivileged user), the whole suite again under AddressSanitizer+UndefinedBehavior-
# Sanitizer with the display tests under a private Xvfb, the threaded tests under ThreadSanitizer
# and a short smoke of every fuzz target.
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

# The locale tests need German and US English locales; Debian ships them ungenerated.
ensure_locales() {
  local want=() l have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for l in de_DE en_US; do
    grep -qx "$(echo "$l.utf8" | tr 'A-Z' 'a-z')" <<<"$have" || want+=("$l")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for l in "${want[@]}"; do
    echo "generating the $l.UTF-8 locale"
    "${sudo[@]}" localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
  done
}

# Root passes every permission check, so tests of refused access skip as root; run them again as an
# unprivileged user. The executables are copied where that user can reach them (the tree may lie in
# a folder only root may enter). Each entry: executable:gtest filter.
run_unprivileged() { # build dir, entries...
  local dir=$1; shift
  [ "$(id -u)" -eq 0 ] || return 0
  local user=nobody group
  group=$(id -gn "$user")
  local copy entry exe filter out
  copy=$(mktemp -d)
  chmod 755 "$copy"
  for entry in "$@"; do
    exe=${entry%%:*} filter=${entry#*:}
    cp "$dir/bin/$exe" "$copy/"
    echo "-- as $user: $exe --gtest_filter=$filter"
    out=$(cd /tmp && setpriv --reuid="$user" --regid="$group" --clear-groups \
      env -i PATH=/usr/bin:/bin TMPDIR=/tmp "$copy/$exe" --gtest_filter="$filter" 2>&1) || {
      echo "$out"; rm -rf "$copy"; return 1; }
    # Each must run, not skip, and at least one test must match.
    if grep -q "SKIPPED \]" <<<"$out" || ! grep -q "PASSED  \] [1-9]" <<<"$out"; then
      echo "$out"; rm -rf "$copy"; return 1
    fi
    tail -n 1 <<<"$out"
  done
  rm -rf "$copy"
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

# On CI the trees are built once from clean: the optimised tree precompiles the test headers and
# skips debug information, the sanitizer trees keep line tables only (their reports still name
# files and lines). A precompiled header pays only where compiling, not generating code, dominates:
# not in the unoptimised sanitizer trees. A developer's trees keep their own settings, which ccache
# serves better.
pch=() release_flags=() debug_flags=()
if [ "${CI:-}" = true ]; then
  pch=(-DTOLVIX_PCH=ON)
  release_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
  debug_flags=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
fi

ensure_locales

echo "== build ($(date +%T))"
configure_build "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${pch[@]}" "${release_flags[@]}"
echo "== unit tests ($(date +%T))"
run_ctest "$top/build/test" -LE gui
run_unprivileged "$top/build/test" test_rtl:IniFile.ReadOnlyFileIsLeftAsItWas test_common:PublicFuns.FileExistsEx

echo "== AddressSanitizer + UndefinedBehaviorSanitizer ($(date +%T))"
configure_build "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_SANITIZE=address "${debug_flags[@]}"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
run_ctest "$top/build/asan" -LE gui
start_xvfb
echo "== display tests on $DISPLAY, under the sanitizers ($(date +%T))"
# The display tests run once, in the sanitizer build. One at a time: they share the screen, its
# focus and its pointer. SDL unloads the system libraries it opened (D-Bus, input methods) at exit,
# so what they keep until then shows up as leaks of an unknown module that no suppression can name:
# no leak check here.
ASAN_OPTIONS=detect_leaks=0 run_ctest "$top/build/asan" -L gui --no-tests=ignore -j 1
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== ThreadSanitizer (threaded tests) ($(date +%T))"
configure "$top/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_SANITIZE=thread "${debug_flags[@]}"
cmake --build "$top/build/tsan" -j "$jobs" --target threaded_tests
TSAN_OPTIONS="halt_on_error=1:suppressions=$top/tests/tsan.supp" run_ctest "$top/build/tsan" -L threads --no-tests=ignore

echo "== fuzz smoke ($(date +%T))"
configure "$top/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DTOLVIX_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVIX_TESTS=OFF "${debug_flags[@]}"
# Only the fuzz targets and what they link; the program and the tools are not fuzzed.
mapfile -t fuzz_targets < <(cd "$top/build/fuzz" && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p')
cmake --build "$top/build/fuzz" -j "$jobs" --target "${fuzz_targets[@]}"
shopt -s nullglob
# Each target runs on one core, so they run side by side, at most one per core, for about a minute
# and a half in all (from 5 to 20 seconds each); a finding fails the run and its log is shown.
fuzz_secs=$(( 80 * jobs / (${#fuzz_targets[@]} > 0 ? ${#fuzz_targets[@]} : 1) ))
[ "$fuzz_secs" -gt 20 ] && fuzz_secs=20
[ "$fuzz_secs" -lt 5 ] && fuzz_secs=5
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
  args=(-max_total_time="$fuzz_secs" -rss_limit_mb=2048 "$work")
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
