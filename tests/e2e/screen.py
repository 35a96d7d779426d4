"""The screen of the game in tmux as the end-to-end tests read it: one parser of tmux's captures,
the reading of a round off the screen and a player of it by the rules, and the waits on the game's
terminal. Imported, or run by the shell scripts as `screen.py COMMAND ...` (see main).
"""
import array
import fcntl
import os
import re
import select
import signal
import subprocess
import sys
import termios
import time

SUITS = {"♠": 1, "♥": 2, "♣": 3, "♦": 4, "!": 5}
LABELS = {"  2  ": 1, "  3  ": 2, "  4  ": 3, "  5  ": 4, "  6  ": 5, "  7  ": 6, "  8  ": 7,
          "  9  ": 8, "  10 ": 9, "  B  ": 10, "  V  ": 11, "  H  ": 12, "  A  ": 13,
          "JOKER": 14}


def cell(lines, row, col, n=1):
    line = lines[row - 1] if row <= len(lines) else ""
    return line[col - 1:col - 1 + n].ljust(n)


def card_at(lines, row, col):
    """(suit, rank) of a face-up card whose top left corner is at (row, col), else None."""
    if cell(lines, row, col) not in ("┌", "╔"):
        return None
    suit = SUITS.get(cell(lines, row + 1, col + 3))
    rank = LABELS.get(cell(lines, row + 3, col + 1, 5))
    return (suit, rank) if suit and rank else None


def may_be_laid(active, open_rank, penalty, suit, rank):
    if active == 5:
        return suit == 5 or rank == 1 or penalty == 0
    if suit == 5:
        return True
    if rank == 10:
        return penalty == 0
    if suit == active or rank == open_rank:
        return rank == 1 or penalty == 0
    return False


def phase(lines):
    screen = "\n".join(lines)
    if "Spel afbreken? (J/N)" in screen:
        return "confirm"
    if "Winnaar: Speler" in screen:
        return "won-human"
    if "Winnaar: Computer" in screen:
        return "won-computer"
    if " Kies een nieuwe kleur " in cell(lines, 23, 1, 80):
        return "suit"
    if " Kies een kaart (" in cell(lines, 23, 1, 80):
        return "human"
    return "busy"


def decision(lines):
    """The phase, the prompt's last word, the selected slot (0 unseen) and a legal slot (0 none)."""
    p = phase(lines)
    if p != "human":
        return p, "-", 0, 0
    prompt = cell(lines, 23, 1, 80)
    word = re.search(r"= (.*)\) ", prompt).group(1).split()[-1]
    open_card = card_at(lines, 11, 32)
    if cell(lines, 12, 25) == "┌":
        active = SUITS[cell(lines, 13, 27)]
    else:
        active = open_card[0]
    box = cell(lines, 13, 52, 10)
    penalty = int(box[:2]) if box.endswith(" pakken ") else 0
    selected, legal = 0, 0
    for slot in range(1, 10):
        column = 8 * slot - 3
        if cell(lines, 17, column) == "╔":
            selected = slot
        card = card_at(lines, 17, column)
        if card and not legal and may_be_laid(active, open_card[1], penalty, *card):
            legal = slot
    return p, word, selected, legal


# The PC's 16 colours as the game sends them to a terminal with 256 colours (the nearest fixed
# ones) or 24-bit ones, by the ANSI number of the same colour: a cell reads as the PC colour it
# shows whichever way it came.
PC_ANSI = (0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15)
PC_PALETTE = (16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231)
PC_RGB = ("000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
          "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff")
PC_COLOUR = {**dict(zip(PC_PALETTE, PC_ANSI)), **dict(zip(PC_RGB, PC_ANSI))}


def parse_screen(text, as_sent=False, pad=False):
    """The cells of `capture-pane -p -e -N` output, row by row, each (glyph, fg, bg, attr, alt):
    fg and bg the ANSI colour 0-15, or "d" for the terminal's own; attr "b" bold and "r" reverse
    in the order they came; alt 1 inside the line-drawing set. A PC colour sent as a 256-colour
    index or a 24-bit value reads as its ANSI number, unless `as_sent` (then the index, or
    "#rrggbb"). tmux carries colours and attributes from one line to the next and leaves out the
    erased cells in the terminal's own colours: `pad` gives each row those blanks up to column 80.
    """
    fg, bg, attr, alt, rows = "d", "d", "", 0, []
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()  # the newline that ends the last row
    for line in lines:
        row, i = [], 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                end = line.index("m", i)
                params = [int(x) if x else 0 for x in (line[i + 2:end] or "0").split(";")]
                i = end + 1
                k = 0
                while k < len(params):
                    c = params[k]
                    if c == 0:
                        fg, bg, attr = "d", "d", ""
                    elif c == 1:
                        attr = attr.replace("b", "") + "b"
                    elif c == 22:
                        attr = attr.replace("b", "")
                    elif c == 7:
                        attr = attr.replace("r", "") + "r"
                    elif c == 27:
                        attr = attr.replace("r", "")
                    elif 30 <= c <= 37:
                        fg = c - 30
                    elif 90 <= c <= 97:
                        fg = c - 90 + 8
                    elif 40 <= c <= 47:
                        bg = c - 40
                    elif 100 <= c <= 107:
                        bg = c - 100 + 8
                    elif c == 39:
                        fg = "d"
                    elif c == 49:
                        bg = "d"
                    elif c in (38, 48):
                        if k + 1 < len(params) and params[k + 1] == 2:
                            rgb = "%02x%02x%02x" % tuple((params[k + 2:k + 5] + [0, 0, 0])[:3])
                            colour = "#" + rgb if as_sent else PC_COLOUR.get(rgb, rgb)
                            k += 4
                        else:
                            index = params[k + 2] if k + 2 < len(params) else 0
                            colour = index if as_sent else PC_COLOUR.get(index, index)
                            k += 2
                        if c == 38:
                            fg = colour
                        else:
                            bg = colour
                    k += 1
                continue
            i += 1
            if ch == "\x0e":
                alt = 1
            elif ch == "\x0f":
                alt = 0
            else:
                row.append((ch, fg, bg, attr, alt))
        if pad:
            row += [(" ", "d", "d", "", alt)] * (80 - len(row))
        rows.append(row)
    return rows


# ANSI colour numbers: the PC's blue is ANSI 4, its red ANSI 1.
BLACK, RED, GREEN, BLUE, WHITE, BRIGHT_WHITE, BRIGHT_RED = 0, 1, 2, 4, 7, 15, 9


def check_colours(text):
    """Prints one line per fault of the game screen's colours; nothing when all is well."""
    rows = parse_screen(text)
    faults = []

    def at(row, col):
        return rows[row - 1][col - 1]

    def expect(row, col, what, fg=None, bg=None):
        ch, f, b = at(row, col)[:3]
        if (fg is not None and f not in fg) or (bg is not None and b not in bg):
            faults.append(f"{what} at {row},{col}: {ch!r} fg {f} bg {b}")

    for col in list(range(3, 22)) + list(range(59, 79)):
        expect(25, col, "score field not blue", bg=(BLUE,))
    for col in range(22, 59):
        expect(25, col, "status bar not red", bg=(RED,))
    for row, col in ((4, 3), (10, 40), (16, 60), (22, 78), (3, 2), (23, 79)):
        expect(row, col, "table not green", bg=(GREEN,))
    faces = 0
    for slot in range(1, 10):
        column = 8 * slot - 3
        if at(17, column)[0] not in "┌╔":
            continue
        faces += 1
        expect(17, column, "card frame not white on black", fg=(WHITE, BRIGHT_WHITE), bg=(BLACK,))
        expect(19, column + 3, "card face not black", bg=(BLACK,))
        symbol = at(18, column + 3)[0]
        if symbol in "♥♦":
            expect(18, column + 3, "red suit not red", fg=(RED, BRIGHT_RED), bg=(BLACK,))
        elif symbol in "♠♣":
            expect(18, column + 3, "black suit not white", fg=(WHITE, BRIGHT_WHITE), bg=(BLACK,))
    if faces == 0:
        faults.append("no face-up card in the human's row")
    for slot in range(1, 10):
        column = 8 * slot - 3
        if at(5, column)[0] == "▓":
            expect(7, column + 3, "card back not red", bg=(RED,))
    if at(5, 5)[0] != "▓":
        faults.append("no card back in the computer's row")
    if at(11, 42)[0] == "▓":
        expect(13, 45, "pot back not red", bg=(RED,))
    for line in faults:
        print(line)


def suit_colours(text):
    """Each suit symbol on the faces of the human's row with its foreground, one line each."""
    rows = parse_screen(text)
    seen = set()
    for slot in range(1, 10):
        column = 8 * slot - 3
        if rows[16][column - 1][0] in "┌╔":
            symbol, fg = rows[17][column + 2][:2]
            seen.add(f"{symbol} {fg}")
    for line in sorted(seen):
        print(line)


class Terminal:
    """The tmux pane the game runs in: the screen as text, and keys sent to it."""

    def __init__(self, tmux):
        self.tmux = tmux

    def lines(self):
        out = subprocess.run(self.tmux + ["capture-pane", "-p", "-N", "-t", "game"],
                             capture_output=True, text=True, check=True).stdout
        return out.split("\n")

    def keys(self, *keys):
        subprocess.run(self.tmux + ["send-keys", "-t", "game", *keys], check=True)


def wait(term, test, seconds, step=0.02):
    """Polls the screen until test(lines) holds; returns the lines, or None after `seconds`."""
    end = time.monotonic() + seconds
    while True:
        lines = term.lines()
        if test(lines):
            return lines
        if time.monotonic() > end:
            return None
        time.sleep(step)


def selected_slot(term):
    """The slot whose double frame blinks, watched for up to a second; 0 when none shows."""
    found = wait(term, lambda l: any(cell(l, 17, 8 * s - 3) == "╔" for s in range(1, 10)), 1.0)
    if not found:
        return 0
    return next(s for s in range(1, 10) if cell(found, 17, 8 * s - 3) == "╔")


def play(term, max_actions):
    """Plays by the rules until a winner's message shows; returns "human" or "computer"."""
    for _ in range(max_actions):
        lines = wait(term, lambda l: phase(l) != "busy", 30, 0.05)
        if lines is None:
            raise SystemExit("FAIL: the game did not come back to the player within 30s")
        p = phase(lines)
        if p.startswith("won-"):
            return p[4:]
        if p == "confirm":
            raise SystemExit("FAIL: unexpected abort confirmation")
        if p == "suit":
            term.keys("Enter")
            wait(term, lambda l: phase(l) != "suit", 3)
            continue
        _, word, _, legal = decision(lines)
        if legal == 0:
            before = cell(lines, 23, 1, 80)
            term.keys("Space")
            wait(term, lambda l: cell(l, 23, 1, 80) != before, 3)
            continue
        selected = selected_slot(term)
        if selected == 0:
            raise SystemExit("FAIL: no blinking card to be seen")
        while selected != legal:
            term.keys("Right" if selected < legal else "Left")
            want = selected + (1 if selected < legal else -1)
            if not wait(term, lambda l: cell(l, 17, 8 * want - 3) == "╔", 2):
                raise SystemExit(f"FAIL: the selection did not move to slot {want}")
            selected = want
        term.keys("Enter")
        if not wait(term, lambda l: "Kies een kaart" not in cell(l, 23, 1, 80), 3):
            raise SystemExit(f"FAIL: Enter on slot {legal} was refused")
    raise SystemExit(f"FAIL: the round did not end within {max_actions} actions")


def cells(text, as_sent, pad):
    """One line a cell for the shell's parse_screen: row, column, fg, bg, attr, alt and glyph,
    apart by the unit separator (no glyph, and not blank, so no field is lost to the shell)."""
    out = []
    for r, row in enumerate(parse_screen(text, as_sent, pad), 1):
        for c, (ch, fg, bg, attr, alt) in enumerate(row, 1):
            out.append(f"{r}\x1f{c}\x1f{fg}\x1f{bg}\x1f{attr}\x1f{alt}\x1f{ch}")
    print("\n".join(out))


def edges(text, places):
    """For each (row, column): the 7 cells of the card edge there, a cell of the line-drawing set
    written as "acs:" plus its letter; one line a cell, the edges apart by a line "--"."""
    rows = parse_screen(text)
    shown = []
    for row, col in places:
        line = rows[row - 1]
        shown.append("\n".join(("acs:" if alt else "") + ch
                                for ch, _, _, _, alt in line[col - 1:col + 6]))
    print("\n--\n".join(shown))


def input_read(pid, limit):
    """Whether process `pid` reads every byte typed at its terminal within `limit` seconds."""
    fd = os.open(f"/proc/{pid}/fd/0", os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    end = time.monotonic() + limit
    while True:
        pending = array.array("i", [0])
        fcntl.ioctl(fd, termios.FIONREAD, pending)
        if pending[0] == 0:
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.01)


def fill_output(pid):
    """With the pane's reader stopped, makes process `pid` repaint (by SIGWINCH) until its
    terminal takes no more output, then whether the process comes to sleep on its write."""
    fd = os.open(f"/proc/{pid}/fd/1", os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
    writable = select.poll()
    writable.register(fd, select.POLLOUT)
    for _ in range(400):
        os.kill(pid, signal.SIGWINCH)
        time.sleep(0.01)
        if not writable.poll(0):
            break
    else:
        return False
    for _ in range(200):
        with open(f"/proc/{pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "S":
                return True
        time.sleep(0.01)
    return False


def main(argv):
    what = argv[1]
    if what == "suit-colours":
        suit_colours(sys.stdin.read())
    elif what == "play":
        print(play(Terminal(argv[3:]), int(argv[2])))
    elif what == "decide":
        print(*decision(sys.stdin.read().split("\n")))
    elif what == "colours":
        check_colours(sys.stdin.read())
    elif what == "cells":
        cells(sys.stdin.read(), "--as-sent" in argv[2:], "--pad" in argv[2:])
    elif what == "edges":
        edges(sys.stdin.read(), list(zip(map(int, argv[2::2]), map(int, argv[3::2]))))
    elif what == "model":
        top, left = int(argv[2]), int(argv[3])
        lines = sys.stdin.read().split("\n")
        print("\n".join(line[left:left + 80] for line in lines[top:top + 25]))
    elif what == "input-read":
        sys.exit(0 if input_read(argv[2], float(argv[3])) else 1)
    elif what == "fill-output":
        sys.exit(0 if fill_output(int(argv[2])) else 1)
    else:
        sys.exit(f"screen.py: no such command: {what}")


if __name__ == "__main__":
    main(sys.argv)
