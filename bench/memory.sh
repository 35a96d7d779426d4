#!/usr/bin/env bash
# Peak memory of the real game (VmHWM) in a huge window and under a flood of type-ahead: what it
# keeps must not grow with the window's area or the amount typed. Goal: under 16 MB in each.
#   bench/memory.sh path/to/torvel
source "$(dirname "$0")/../tests/e2e/tmux_lib.sh"
export LC_ALL=C.UTF-8
peak() { awk '/VmHWM/ { print $2 / 1024 " MB" }' "/proc/$1/status"; }

for size in "1000 300" "2000 2000"; do
  start 80 25 -- --mute
  wait_for "Kies een mogelijkheid"
  pid=$(game_pid)
  resize $size
  sleep 1
  resize 80 25
  wait_for "Kies een mogelijkheid"
  echo "window ${size/ /x}, back to 80x25: peak $(peak "$pid")"
  cleanup
done

start 80 25 -- --mute --seed 1
wait_for "Kies een mogelijkheid"
pid=$(game_pid)
keys 1
head -c 5000000 /dev/zero | tr '\0' 'x' >"/tmp/torvel-flood-$$"
"${TMUX_CMD[@]}" load-buffer "/tmp/torvel-flood-$$" && "${TMUX_CMD[@]}" paste-buffer -t "$SESSION"
rm -f "/tmp/torvel-flood-$$"
sleep 3
echo "5 MB typed during a match: peak $(peak "$pid")"
