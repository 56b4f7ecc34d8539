#!/usr/bin/env bash
# Installs what is missing, builds, and starts tolvix with the arguments given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" run
# -O2 as the tests build it: g++ 12 stops -O3 builds on false warnings inside the standard library.
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVIX_TESTS=OFF \
  -DTOLVIX_BENCH=OFF >/dev/null
cmake --build "$top/build/release" --target tolvix_program
exec "$top/build/release/bin/tolvix" "$@"
