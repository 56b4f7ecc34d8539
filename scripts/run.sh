#!/usr/bin/env bash
# Installs what is missing, builds, and starts tolvix with the arguments given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVIX_TESTS=OFF >/dev/null
cmake --build "$top/build/release" --target tolvix_program
exec "$top/build/release/bin/tolvix" "$@"
