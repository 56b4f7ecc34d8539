#!/usr/bin/env bash
# The window's start and rest, against `tolvix --report` in the same run:
#   - the time from starting `tolvix` to its first frame on screen with the eight rows (and how many
#     of them were still waiting in it), and until every row is decided;
#   - the wall time of `tolvix --report`, the yardstick (goal: first frame within 3x of it);
#   - the window process's peak resident memory (goal: under 60 MB);
#   - its processor use over 10 s once every row is decided (goal: under 0.5 % of one core: the
#     spinner paused, no timer running).
# Prints figures only; it never fails on them. Finds the window and reads its pixels through libX11
# (xdotool and ImageMagick's import where that cannot load; xdotool closes the window); without DISPLAY it starts an Xvfb of its own
# with openbox and xcompmgr, and stops them at the end.
#
#   bash bench/window_bench.sh [path/to/tolvix] [runs]
# TOLVIX_SYSROOT (a fixture machine) and TOLVIX_DPI pass through to the program.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-}
if [[ -z $bin ]]; then
    for b in "$here"/build/release/bin/tolvix "$here"/build/test/bin/tolvix "$here"/build/*/bin/tolvix; do
        [[ -x $b ]] && { bin=$b; break; }
    done
fi
[[ -x ${bin:-} ]] || { echo "no tolvix binary found; pass its path" >&2; exit 2; }
runs=${2:-5}

started=()
cleanup() {
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
    for n in $(seq 150 199); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { disp=:$n; break; }
    done
    Xvfb "$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    started+=($!)
    export DISPLAY=$disp
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    started+=($!)
    xcompmgr -c >/dev/null 2>&1 &
    started+=($!)
    sleep 1
fi

python3 - "$bin" "$runs" <<'PY'
import ctypes, ctypes.util, os, shutil, statistics, struct, subprocess, sys, tempfile, time

binary, runs = sys.argv[1], int(sys.argv[2])
dpi = int(os.environ.get("TOLVIX_DPI", "96"))
scale = dpi / 96.0
tick = os.sysconf("SC_CLK_TCK")

def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw).stdout

class XCapture:
    """Reads a window's pixels straight from the X server through libX11: a few milliseconds, where
    starting ImageMagick's import takes tens of them, which would count into the first frame."""
    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.POINTER(self.XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(self.XImage)]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        self.x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                              ctypes.c_long, ctypes.c_int, ctypes.c_ulong] + [ctypes.c_void_p] * 5
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        # A window not mapped yet answers BadMatch: no picture then, not the end of the bench.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x.XSetErrorHandler(self.handler)
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            raise OSError("cannot open the display")

    class XWindowAttributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                    ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                    ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                    ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                    ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    def find(self, pid):
        """The viewable window of the process (by _NET_WM_PID) and its size, or None: a walk of the
        window tree in the bench's own connection, where a new xdotool each time takes a while."""
        x, d = self.x, self.d
        pid_atom = x.XInternAtom(d, b"_NET_WM_PID", 1)
        if not pid_atom:
            return None
        stack = [x.XDefaultRootWindow(d)]
        while stack:
            w = stack.pop()
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if x.XQueryTree(d, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                            ctypes.byref(n)):
                stack.extend(kids[i] for i in range(n.value))
                if kids:
                    x.XFree(kids)
            kind, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after = ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.POINTER(ctypes.c_ubyte)()
            if x.XGetWindowProperty(d, w, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(fmt),
                                    ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) == 0 and data:
                owner = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value else -1
                x.XFree(data)
                if owner == pid:
                    a = self.XWindowAttributes()
                    if x.XGetWindowAttributes(d, w, ctypes.byref(a)) and a.map_state == 2:  # IsViewable
                        return str(w), (a.width, a.height)
        return None

    def grab(self, window, width, height):
        img = self.x.XGetImage(self.d, int(window), 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        self.x.XSync(self.d, 0)
        if not img:
            return None
        i = img.contents
        ok = i.bits_per_pixel == 32 and i.width == width and i.height == height
        raw = ctypes.string_at(i.data, i.bytes_per_line * height) if ok else None
        stride = i.bytes_per_line
        self.x.XDestroyImage(img)
        return (raw, stride) if raw else None

try:
    xcapture = XCapture()
except OSError:
    xcapture = None

def capture(window, size):
    """The window's client area as (width, height, pixel function)."""
    width, height = size
    if xcapture:
        got = xcapture.grab(window, width, height)
        if got is None:
            return None
        raw, stride = got
        def px(x, y):
            i = y * stride + 4 * x  # little-endian 0xXXRRGGBB
            return (raw[i + 2], raw[i + 1], raw[i])
        return width, height, px
    raw = subprocess.run(["import", "-silent", "-window", window, "-depth", "8", "rgb:-"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    if len(raw) != width * height * 3:
        return None
    def px(x, y):
        i = 3 * (y * width + x)
        return (raw[i], raw[i + 1], raw[i + 2])
    return width, height, px

def geometry(window):
    info = run(["xwininfo", "-id", window])
    def field(name):
        return int(info.split(name)[1].split()[0])
    return field("Width:"), field("Height:")

def s(v):
    return int(v * scale + 0.5)

def row_state(shot, row):
    """'none' without its card, 'waiting' with the spinner, 'decided' with a status icon."""
    width, height, px = shot
    top = 50 + 2 + row * (43 + 6)
    cx, cy = s(25 + 2 + 100), s(top + 2)
    if cy >= height or px(cx, cy) != (255, 255, 255):
        return "none"
    right = 25 + 788 - 2
    spin = icon = 0
    for y in range(s(top + 6), s(top + 37)):
        for x in range(s(right - 40), s(right - 10)):
            r, g, b = px(x, y)
            if r > 230 and 80 < g < 125 and b < 60:
                spin += 1  # the spinner's arc, #FF6700
            elif (g > 120 and g > r + 40 and b < 140) or (r > 150 and g < 100 and b < 100) or \
                 (r > 200 and 130 <= g < 170 and b < 80):
                icon += 1  # green, red or the question's orange
    if spin > 8:
        return "waiting"
    return "decided" if icon > 15 else "waiting"

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick

def peak_rss_mb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0

def window_run():
    folder = tempfile.mkdtemp(prefix="tolvix-bench-")
    # A portable copy: its own settings, no update server to reach.
    bindir = os.path.dirname(os.path.abspath(binary))
    for name in ("tolvix", "powershell", "dxdiag"):
        if os.path.exists(os.path.join(bindir, name)):
            shutil.copy2(os.path.join(bindir, name), folder)
    for name in ("Languages", "help"):
        if os.path.isdir(os.path.join(bindir, name)):
            os.symlink(os.path.join(bindir, name), os.path.join(folder, name))
    with open(os.path.join(folder, "config.ini"), "w") as f:
        f.write("[General]\nLanguage=English\nUpdateURL=http://127.0.0.1:9/getinfo.php\n")
    env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder)
    start = time.perf_counter()
    proc = subprocess.Popen([os.path.join(folder, "tolvix")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window, first, waiting_in_first, decided = None, None, None, None
    try:
        while time.perf_counter() - start < 60:
            if window is None:
                if xcapture:
                    found = xcapture.find(proc.pid)
                    window, size = found if found else (None, None)
                else:
                    out = run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)]).split()
                    window = out[0] if out else None
                    size = geometry(window) if window else None
                if window is None:
                    time.sleep(0.002)
                    continue
            shot = capture(window, size)
            now = time.perf_counter() - start
            if shot is None:
                continue
            states = [row_state(shot, r) for r in range(8)]
            if first is None and "none" not in states:
                first, waiting_in_first = now, states.count("waiting")
            if first is not None and all(st == "decided" for st in states):
                decided = now
                break
        if decided is None:
            return None
        c0 = cpu_seconds(proc.pid)
        time.sleep(10)
        idle = (cpu_seconds(proc.pid) - c0) / 10 * 100
        rss = peak_rss_mb(proc.pid)
        subprocess.run(["xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
        return first, waiting_in_first, decided, rss, idle
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(folder, ignore_errors=True)

def report_run():
    t = time.perf_counter()
    subprocess.run([binary, "--report"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - t

reports, results = [], []
for _ in range(runs):
    reports.append(report_run())
    r = window_run()
    if r:
        results.append(r)
if not results:
    print("the window never showed its eight rows decided", file=sys.stderr)
    sys.exit(1)

def ms(v):
    return f"{v * 1000:8.1f} ms"

med = statistics.median
report = med(reports)
first = med(r[0] for r in results)
print(f"tolvix: {binary}  (dpi {dpi}, {len(results)} of {runs} window runs measured)")
print(f"first frame with the eight rows  median {ms(first)}   ({med(r[1] for r in results):.0f} rows still waiting in it)")
print(f"every row decided                median {ms(med(r[2] for r in results))}")
print(f"tolvix --report (yardstick)      median {ms(report)}")
print(f"first frame / report: {first / report:.2f}x (goal: within 3x)")
print(f"peak resident memory of the window: {max(r[3] for r in results):.1f} MB (goal: under 60 MB)")
print(f"processor use over 10 s once decided: {max(r[4] for r in results):.2f} % of one core (goal: under 0.5 %)")
PY
