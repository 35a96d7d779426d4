#!/usr/bin/env bash
# What the sound costs, with no device and with one, beside --mute and a bare ncurses program:
#   bench/sound_cost.sh [BUILD_DIR] [TORVEL]   (default: build, and its torvel)
# For each way of running: peak memory (VmHWM) and proportional set size (Pss) at the main menu
# a second after it showed, the system calls of a whole run from start to the exit on 9, sent
# 0.2 s after the menu showed, when the sound has opened (all
# threads, strace -f -c), and the exit: ms from the key 9 to the end and the bytes written then
# (medians of pty_probe). "device" is ALSA's file plugin over its null device, named by
# ALSA_CONFIG_PATH; "SDL disk" is SDL's disk driver writing to /dev/null. Both keep an output
# open that takes samples at a sound card's pace.
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8 TERM=tmux-256color
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bin=${2:-$build/torvel}
runs=${SOUND_COST_RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target pty_probe min_ncurses >/dev/null
probe=$build/bench/pty_probe
printf 'pcm.!default {\n type file\n slave.pcm { type null }\n file "/dev/null"\n format "raw"\n}\n' \
  >"$work/asoundrc"

# The environment of each way: no sound variable at all, or one that names an output.
declare -A ways=(
  [mute]="--mute"
  [no device]=""
  [device]="ALSA_CONFIG_PATH=$work/asoundrc"
  [SDL disk]="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null"
)
clean_env=(env -u SDL_AUDIODRIVER -u ALSA_CONFIG_PATH -u PULSE_SERVER -u XDG_RUNTIME_DIR)

# memory WAY: "VmHWM kB, Pss kB" of the game at the menu.
memory() {
  local args=() envs=()
  [[ $1 == mute ]] && args=(--mute) || read -ra envs <<<"${ways[$1]}"
  python3 - "$bin" "${args[@]}" <<PY
import os, pty, select, sys, time
pid, fd = pty.fork()
if pid == 0:
    for kv in "${envs[*]}".split():
        k, v = kv.split("=", 1); os.environ[k] = v
    for k in ("SDL_AUDIODRIVER","ALSA_CONFIG_PATH","PULSE_SERVER","XDG_RUNTIME_DIR") if not "${envs[*]}" else ():
        os.environ.pop(k, None)
    os.execv(sys.argv[1], sys.argv[1:])
seen = b""
while b"Kies een mogelijkheid" not in seen:
    if select.select([fd], [], [], 5)[0]: seen += os.read(fd, 65536)
end = time.time() + 1
while time.time() < end:
    if select.select([fd], [], [], 0.1)[0]: os.read(fd, 65536)
hwm = [l.split()[1] for l in open(f"/proc/{pid}/status") if l.startswith("VmHWM")][0]
pss = [l.split()[1] for l in open(f"/proc/{pid}/smaps_rollup") if l.startswith("Pss:")][0]
print(f"{hwm} kB | {pss} kB")
os.write(fd, b"9")
os.waitpid(pid, 0)
PY
}

# syscalls WAY: "calls (failed)" of a whole run, every thread.
syscalls() {
  local args=() envs=()
  [[ $1 == mute ]] && args=(--mute) || read -ra envs <<<"${ways[$1]}"
  "$probe" exit 1 "${clean_env[@]}" "${envs[@]}" strace -f -c -o "$work/strace" "$bin" \
    "${args[@]}" >/dev/null
  awk '$NF == "total" { print $(NF-2) " (" ($(NF-1) ~ /^[0-9]+$/ ? $(NF-1) : 0) " failed)" }' \
    "$work/strace"
}

exit_figures() {
  local args=() envs=()
  [[ $1 == mute ]] && args=(--mute) || read -ra envs <<<"${ways[$1]}"
  "$probe" exit "$runs" "${clean_env[@]}" "${envs[@]}" "$bin" "${args[@]}" |
    awk '{ v[$1] = $2 } END { printf "%s ms | %s bytes", v["exit_ms"], v["exit_bytes"] }'
}

bare=$("$probe" exit "$runs" "$build/bench/min_ncurses" key |
  awk '{ v[$1] = $2 } END { printf "%s ms | %s bytes", v["exit_ms"], v["exit_bytes"] }')
echo "| way | VmHWM | Pss | system calls of a run | exit | exit bytes |"
echo "|---|---|---|---|---|---|"
echo "| bare ncurses (initscr, refresh, a key, endwin) | | | | $bare |"
for way in mute "no device" device "SDL disk"; do
  echo "| $way | $(memory "$way") | $(syscalls "$way") | $(exit_figures "$way") |"
done
