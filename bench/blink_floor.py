#!/usr/bin/env python3
"""The fewest bytes a terminal can be sent for one phase of the first card's blink.

    bench/blink_floor.py [TERM]      (default tmux-256color)

A phase redraws the card's frame (rows 17-21, columns 5-11 of the table): the top and bottom
rows of 7 glyphs and the two sides of the 3 rows between, 20 box-drawing glyphs of 3 bytes each
in UTF-8, the colours unchanged. What else a phase costs is cursor motion between those 8 runs.
This tries every order of the runs with every move the terminal's entry offers (absolute, row,
column, n steps, one step, carriage return, tabs to the standard stops) and, since each phase
starts where the last one ended, takes the cheapest average over any cycle of phases (Karp's
minimum mean cycle over the runs' end points). The middle row's inside shows blanks in the
frame's own colours, so going through it is tried as well; the other inside rows hold coloured
suit and rank glyphs, which would need colour changes both ways.

Prints "glyph_bytes N", "motion_bytes N" and "floor_bytes_per_phase N".
"""
import functools
import subprocess
import sys

TERM = sys.argv[1] if len(sys.argv) > 1 else "tmux-256color"
INF = float("inf")
COLUMNS = 80


@functools.lru_cache(maxsize=None)
def cost(cap, *params):
    """Bytes of a capability with its parameters, or INF where the entry has none."""
    run = subprocess.run(["tput", "-T", TERM, cap, *map(str, params)], capture_output=True)
    return len(run.stdout) if run.returncode == 0 and run.stdout else INF


def steps(one, n):
    return cost(one) * n


def vertical(y0, y1):
    d = y1 - y0
    if d == 0:
        return 0
    if d > 0:
        best = min(steps("cud1", d), cost("cud", d))  # cud1 is a newline: the program clears ONLCR
    else:
        best = min(steps("cuu1", -d), cost("cuu", -d))
    return min(best, cost("vpa", y1 - 1))


def straight(x0, x1):
    d = x1 - x0
    if d == 0:
        return 0
    if d > 0:
        return min(steps("cuf1", d), cost("cuf", d))
    return min(steps("cub1", -d), cost("cub", -d))


def horizontal(x0, x1):
    if x0 == x1:
        return 0
    best = min(straight(x0, x1), cost("hpa", x1 - 1))
    if x0 != 1:
        best = min(best, cost("cr") + straight(1, x1))
    x, tabs = x0, 0
    while x < COLUMNS:
        x = min(COLUMNS, (x - 1) // 8 * 8 + 9)
        tabs += 1
        best = min(best, steps("ht", tabs) + straight(x, x1))
    return best


@functools.lru_cache(maxsize=None)
def move(p, q):
    if p == q:
        return 0
    (y0, x0), (y1, x1) = p, q
    return min(cost("cup", y1 - 1, x1 - 1), vertical(y0, y1) + horizontal(x0, x1))


def floor(runs):
    """Glyph bytes, and the least motion a phase averages over any cycle of phases."""
    n = len(runs)
    starts = [(y, x) for y, x, _, _ in runs]
    ends = [(y, x + width) for y, x, width, _ in runs]
    full = (1 << n) - 1
    # tour[a][b]: the least motion from the cursor after run a through every run, ending after b.
    tour = [[INF] * n for _ in range(n)]
    for a in range(n):
        best = {(1 << j, j): move(ends[a], starts[j]) for j in range(n)}
        for mask in range(1, full + 1):
            for j in range(n):
                here = best.get((mask, j))
                if here is None:
                    continue
                for k in range(n):
                    if not mask & (1 << k):
                        key = (mask | 1 << k, k)
                        best[key] = min(best.get(key, INF), here + move(ends[j], starts[k]))
        for b in range(n):
            tour[a][b] = best[(full, b)]
    mean = INF
    for s in range(n):
        walk = [[INF] * n for _ in range(n + 1)]
        walk[0][s] = 0
        for k in range(1, n + 1):
            for v in range(n):
                walk[k][v] = min(walk[k - 1][u] + tour[u][v] for u in range(n))
        for v in range(n):
            if walk[n][v] < INF:
                mean = min(mean, max((walk[n][v] - walk[k][v]) / (n - k)
                                     for k in range(n) if walk[k][v] < INF))
    return sum(glyphs for *_, glyphs in runs), mean


TOP, LEFT = 17, 5
frame = [(TOP, LEFT, 7, 21), (TOP + 4, LEFT, 7, 21)]
for row in (TOP + 1, TOP + 2, TOP + 3):
    frame += [(row, LEFT, 1, 3), (row, LEFT + 6, 1, 3)]
through_middle = [run for run in frame if run[0] != TOP + 2] + [(TOP + 2, LEFT, 7, 3 + 5 + 3)]
glyphs, motion = min((floor(runs) for runs in (frame, through_middle)), key=sum)
print(f"glyph_bytes {glyphs}")
print(f"motion_bytes {motion:.1f}")
print(f"floor_bytes_per_phase {glyphs + motion:.1f}")
