#!/usr/bin/env bash
# What the real program costs while it waits, and how fast it answers a key, measured on a
# pseudo-terminal of 80x25:
#   - CPU time while it waits in the main menu for 10 s (goal: under 1% of one core), and while
#     the selected card blinks on a human turn (the same goal);
#   - milliseconds from a key sent to the first screen bytes that follow: "2" (the instructions
#     appear) and Esc (back to the title; includes the lone-Esc timeout). Goal under 20 ms for
#     a key, under 50 ms for Esc.
# Usage: bench/menu_wait.sh path/to/torvel [SECONDS]
set -euo pipefail
BIN=${1:?usage: $0 path/to/torvel [SECONDS]}
SECONDS_IDLE=${2:-10}

exec python3 - "$BIN" "$SECONDS_IDLE" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, termios, time

binary, idle_seconds = sys.argv[1], float(sys.argv[2])
MENU = "Kies een mogelijkheid".encode()
TICK = os.sysconf("SC_CLK_TCK")


def spawn(*args):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="tmux-256color", LC_ALL="C.UTF-8")
        os.execv(binary, [binary, "--mute", *args])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def read_until(fd, needle, limit=10.0):
    seen, end = b"", time.monotonic() + limit
    while needle not in seen:
        left = end - time.monotonic()
        if left <= 0:
            sys.exit(f"timed out waiting for {needle!r}")
        if select.select([fd], [], [], left)[0]:
            seen += os.read(fd, 65536)
    return seen


def drain(fd, quiet=0.3, limit=2.0):
    """Reads until the program has been quiet for `quiet` seconds, or for `limit` at most."""
    end = time.monotonic() + limit
    while time.monotonic() < end and select.select([fd], [], [], quiet)[0]:
        os.read(fd, 65536)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def idle_cpu(fd, pid, seconds):
    """Percent of one core used over `seconds` of waiting, draining the output meanwhile."""
    before, start = cpu_ticks(pid), time.monotonic()
    sent = 0
    while time.monotonic() - start < seconds:
        if select.select([fd], [], [], 0.5)[0]:
            sent += len(os.read(fd, 65536))
    used = (cpu_ticks(pid) - before) / TICK
    elapsed = time.monotonic() - start
    return 100.0 * used / elapsed, sent / elapsed


def latency(fd, key):
    os.write(fd, key)
    start = time.monotonic()
    if not select.select([fd], [], [], 2.0)[0]:
        sys.exit(f"no screen change after {key!r}")
    elapsed = (time.monotonic() - start) * 1000
    drain(fd)
    return elapsed


def stop(pid, fd):
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    os.close(fd)


rows = []
pid, fd = spawn()
read_until(fd, MENU)
drain(fd)
cpu, rate = idle_cpu(fd, pid, idle_seconds)
rows.append((f"CPU, main menu, {idle_seconds:g} s", f"{cpu:.2f} % of a core", "< 1 %"))
rows.append(("screen bytes/s, main menu", f"{rate:.0f}", ""))

two, esc = [], []
for _ in range(10):
    two.append(latency(fd, b"2"))
    esc.append(latency(fd, b"\x1b"))
rows.append(('key "2" -> screen, median / max', f"{statistics.median(two):.1f} / {max(two):.1f} ms", "< 20 ms"))
rows.append(("Esc -> screen, median / max", f"{statistics.median(esc):.1f} / {max(esc):.1f} ms", "< 50 ms"))
stop(pid, fd)

pid, fd = spawn("--seed", "1")
read_until(fd, MENU)
os.write(fd, b"1")
time.sleep(2.0)
drain(fd)
cpu, rate = idle_cpu(fd, pid, idle_seconds)
rows.append((f"CPU, card blinking, {idle_seconds:g} s", f"{cpu:.2f} % of a core", "< 1 %"))
rows.append(("screen bytes/s, card blinking", f"{rate:.0f}", ""))
stop(pid, fd)

width = max(len(r[0]) for r in rows)
print(f"{'measure':<{width}}  {'value':<22} goal")
for name, value, goal in rows:
    print(f"{name:<{width}}  {value:<22} {goal}")
PY
