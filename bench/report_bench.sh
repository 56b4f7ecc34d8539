#!/usr/bin/env bash
# Wall time of `tolvix --report` on this machine next to the time `cat` needs to read the same
# /proc, /sys and data files in the same run, and the report's peak resident memory (goal: under
# 40 MB). Prints figures only; it never fails on them.
#
#   bash bench/report_bench.sh [path/to/tolvix] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-}
if [[ -z $bin ]]; then
    for b in "$here"/build/release/bin/tolvix "$here"/build/test/bin/tolvix "$here"/build/*/bin/tolvix; do
        [[ -x $b ]] && { bin=$b; break; }
    done
fi
[[ -x ${bin:-} ]] || { echo "no tolvix binary found; pass its path" >&2; exit 2; }
runs=${2:-20}

# The Linux sources the probes and the stand-in tools read, as far as this machine has them.
shopt -s nullglob
sources=(/proc/cpuinfo /proc/meminfo /proc/self/mountinfo /proc/sys/kernel/hostname
    /sys/devices/system/cpu/cpu*/cpufreq/cpuinfo_max_freq /sys/class/block/*/dev
    /sys/class/tpm/tpm0/* /sys/class/drm/*/status /sys/class/drm/*/device/{vendor,device,class,revision}
    /sys/class/drm/*/device/subsystem_{vendor,device} /sys/firmware/efi/efivars/SecureBoot-*
    /run/udev/data/b* /usr/share/misc/pci.ids /usr/share/hwdata/pci.ids)
files=()
for f in "${sources[@]}"; do [[ -f $f && -r $f ]] && files+=("$f"); done

python3 - "$bin" "$runs" "${files[@]}" <<'PY'
import os, resource, statistics, subprocess, sys, time

binary, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def timed(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - t

report, reads, peaks = [], [], []
for _ in range(runs):
    # Interleaved, so both see the same machine state and cache.
    reads.append(timed(["cat", *files]))
    report.append(timed([binary, "--report"]))
    peaks.append(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)

def ms(v):
    return f"{v * 1000:8.2f} ms"

print(f"tolvix: {binary}")
print(f"runs: {runs}, source files read by cat: {len(files)}")
print(f"tolvix --report   median {ms(statistics.median(report))}   min {ms(min(report))}   max {ms(max(report))}")
print(f"cat of the sources median {ms(statistics.median(reads))}   min {ms(min(reads))}   max {ms(max(reads))}")
print(f"ratio (median report / median cat): {statistics.median(report) / statistics.median(reads):.1f}x")
# ru_maxrss of children is the largest process waited for so far, in KiB (the report, or one of
# the tools it ran, whichever is larger).
print(f"peak resident memory of the report: {max(peaks) / 1024:.1f} MB (goal: under 40 MB)")
PY
