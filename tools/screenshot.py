#!/usr/bin/env python3
"""Draws doc/screenshot.svg, the README's picture of the report as a terminal
shows it, and writes the same run's text, without its colours, into the
README's text block under the picture.

It makes a small repository with fixed committer dates, runs the built tool
on it under faketime with the clock fixed at NOW (git, which the tool starts,
inherits the clock, so its relative dates are fixed too), and turns the
tool's output, colour codes and all, into SVG: one cell a character, two for
a wide one (by the C library's wcwidth(), where the tool's width table comes
from), in the colours of GNOME Terminal's Tango palette. The same tool gives
the same bytes on every run.

faketime reaches only a dynamically linked tool, such as build/release/
stalewood (not the fully static one of the portable archive).

Run it again after a change to what the tool prints:
    tools/screenshot.py [--tool build/release/stalewood]
With --check it writes nothing and fails when the picture or the README's
text differs from what the tool prints now (the CTest test docs.screenshot)."""
import argparse
import ctypes
import difflib
import os
import re
import struct
import subprocess
import sys
import tempfile
from datetime import datetime, timezone
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
PICTURE = TOP / "doc" / "screenshot.svg"
README = TOP / "README.md"

NOW = 1781524800  # 2026-06-15 12:00:00 UTC
HOUR = 3600
DAY = 86400
# Each branch's last commit: its age, author and whether it is checked out.
# The ages keep clear of the boundaries where Git's relative wording or the
# whole days change, and cover the plain, yellow (over 30 days) and red (over
# 90) rows; one author's name is in wide characters.
BRANCHES = [
    ("experiment/new-parser", 47 * DAY + 20 * 60, "Priya Nair", False),
    ("feature/csv-export", 12 * DAY + 2 * HOUR, "Jonas Weber", False),
    ("fix/login-timeout", 3 * HOUR + 10 * 60, "陈静", False),
    ("main", 2 * DAY + 5 * HOUR, "Mina Okafor", True),
    ("release/1.x", 130 * DAY + 3 * HOUR, "Tomas Reyes", False),
]
COMMAND = "stalewood"

# The picture: a terminal window, one text cell CELL_W by CELL_H.
FONT = "'DejaVu Sans Mono', 'Noto Sans Mono', Menlo, Consolas, monospace"
FONT_SIZE = 14
CELL_W = 8.4
CELL_H = 19
PAD = 16
BAR = 30  # the title bar
BACKGROUND = "#2e3436"
BAR_BACKGROUND = "#212526"
FOREGROUND = "#d3d7cf"
PROMPT = "#8ae234"
# The SGR codes the tool writes, as the palette shows them.
SGR_COLOURS = {"31": "#cc0000", "33": "#c4a000"}


def fail(message):
    sys.exit(f"tools/screenshot.py: {message}")


def dynamically_linked(path):
    """Whether the ELF file has a program interpreter, which LD_PRELOAD needs."""
    data = path.read_bytes()
    if data[:4] != b"\x7fELF":
        return True  # a script in front of the tool: leave it to the run
    order = "<" if data[5] == 1 else ">"
    if data[4] == 2:
        (phoff,) = struct.unpack_from(order + "Q", data, 32)
        size, count = struct.unpack_from(order + "HH", data, 54)
    else:
        (phoff,) = struct.unpack_from(order + "I", data, 28)
        size, count = struct.unpack_from(order + "HH", data, 42)
    PT_INTERP = 3
    return any(struct.unpack_from(order + "I", data, phoff + i * size)[0] == PT_INTERP for i in range(count))


def git(repo, *args, env=None, stdin=None):
    return subprocess.run(["git", "-C", repo, *args], env=env, input=stdin, check=True,
                          capture_output=True, text=True).stdout.strip()


def run_tool(tool):
    """The tool's output, colours included, on the repository made here."""
    with tempfile.TemporaryDirectory(prefix="stalewood-screenshot-") as home:
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "TZ": "UTC",
            "LC_ALL": "C.UTF-8",
            "GIT_CONFIG_NOSYSTEM": "1",
            "GIT_CONFIG_GLOBAL": "/dev/null",
        }
        # The sanitizers' settings of a test build pass through.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        repo = os.path.join(home, "shop")
        git(home, "init", "--quiet", repo, env=env)
        empty_tree = git(repo, "hash-object", "-t", "tree", "-w", "--stdin", env=env, stdin="")
        current = None
        for name, age, author, checked_out in BRANCHES:
            email = "dev@example.org"
            date = f"@{NOW - age} +0000"
            commit_env = dict(env, GIT_AUTHOR_NAME=author, GIT_AUTHOR_EMAIL=email, GIT_AUTHOR_DATE=date,
                              GIT_COMMITTER_NAME=author, GIT_COMMITTER_EMAIL=email, GIT_COMMITTER_DATE=date)
            commit = git(repo, "commit-tree", empty_tree, "-m", f"Work on {name}", env=commit_env)
            git(repo, "update-ref", f"refs/heads/{name}", commit, env=env)
            if checked_out:
                current = name
        git(repo, "symbolic-ref", "HEAD", f"refs/heads/{current}", env=env)
        # Starts at NOW and runs on (a clock that stood still could stall a
        # program that waits for it to move).
        clock = datetime.fromtimestamp(NOW, timezone.utc).strftime("@%Y-%m-%d %H:%M:%S")
        result = subprocess.run(["faketime", "-f", clock, tool], cwd=repo, env=env, capture_output=True)
    if result.returncode != 0 or result.stderr:
        fail(f"{tool} exited with status {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode()


def check_clock(text):
    """Fails unless each branch shows the whole days its age gives at NOW."""
    for name, age, _, _ in BRANCHES:
        expected = str(age // DAY) if age >= DAY else "<1"
        shown = next((line.split()[-1] for line in text.split("\n") if line[1:].startswith(name + " ")), None)
        if shown != expected:
            fail(f"the tool shows {shown} days for {name}, not {expected}: the fixed clock did not reach it")


def wcwidth_function():
    libc = ctypes.CDLL("libc.so.6")
    libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]
    libc.setlocale.restype = ctypes.c_char_p
    libc.wcwidth.argtypes = [ctypes.c_wchar]
    libc.wcwidth.restype = ctypes.c_int
    if libc.setlocale(0, b"C.UTF-8") is None:  # 0: LC_CTYPE
        fail("the C library has no C.UTF-8 locale; widths cannot be read")
    return lambda char: max(libc.wcwidth(char), 0)


def cells(output):
    """The lines of the output as lists of (column, character, width, colour)."""
    width_of = wcwidth_function()
    lines = []
    for text in output.rstrip("\n").split("\n"):
        colour = FOREGROUND
        column = 0
        line = []
        for piece in re.split(r"(\x1b\[[0-9;]*m)", text):
            sequence = re.fullmatch(r"\x1b\[([0-9;]*)m", piece)
            if sequence:
                code = sequence.group(1)
                if code in ("", "0", "39"):
                    colour = FOREGROUND
                elif code in SGR_COLOURS:
                    colour = SGR_COLOURS[code]
                else:
                    fail(f"the tool wrote the colour code {code!r}, which this script does not draw")
                continue
            for char in piece:
                if ord(char) < 0x20 or char == "\x7f":
                    fail(f"the tool wrote the control character {ord(char):#x}")
                width = width_of(char)
                line.append((column, char, width, colour))
                column += width
        lines.append(line)
    return lines


def xml_text(char):
    return {"&": "&amp;", "<": "&lt;", ">": "&gt;"}.get(char, char)


def number(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def svg(output):
    prompt = [(0, "$", 1, PROMPT)] + [(2 + i, c, 1, FOREGROUND) for i, c in enumerate(COMMAND)]
    lines = [prompt] + cells(output)
    columns = max((column + width for line in lines for column, _, width, _ in line), default=0)
    width = number(2 * PAD + columns * CELL_W)
    height = number(BAR + 2 * PAD + len(lines) * CELL_H)
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" role="img" aria-label="stalewood\'s report in a terminal">',
        f'<rect width="{width}" height="{height}" rx="8" fill="{BACKGROUND}"/>',
        f'<path d="M0 {BAR}V8a8 8 0 0 1 8-8H{number(float(width) - 8)}a8 8 0 0 1 8 8V{BAR}Z" '
        f'fill="{BAR_BACKGROUND}"/>',
    ]
    for i, colour in enumerate(("#ef2929", "#fce94f", "#8ae234")):
        out.append(f'<circle cx="{PAD + 6 + 20 * i}" cy="{BAR // 2}" r="6" fill="{colour}"/>')
    out.append(f'<g font-family="{FONT}" font-size="{FONT_SIZE}">')
    for row, line in enumerate(lines):
        y = number(BAR + PAD + row * CELL_H + CELL_H * 0.75)
        # One text element for each run of characters in one colour, every
        # character placed at its own cell so that no font's advance can
        # shift a column; spaces are the background and are not drawn.
        runs = []
        for column, char, char_width, colour in line:
            if char == " ":
                continue
            if runs and runs[-1][0] == colour and runs[-1][1] == column:
                runs[-1][1] = column + char_width
                runs[-1][2].append((column, char))
            else:
                runs.append([colour, column + char_width, [(column, char)]])
        for colour, _, chars in runs:
            xs = " ".join(number(PAD + column * CELL_W) for column, _ in chars)
            text = "".join(xml_text(char) for _, char in chars)
            out.append(f'<text x="{xs}" y="{y}" fill="{colour}">{text}</text>')
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def plain(output):
    return re.sub(r"\x1b\[[0-9;]*m", "", output)


def readme_with(text, readme):
    """The README with the text block under the picture replaced by `text`."""
    lines = readme.split("\n")
    link = f"]({PICTURE.relative_to(TOP).as_posix()})"
    try:
        picture = next(i for i, line in enumerate(lines) if link in line)
        start = next(i for i in range(picture + 1, len(lines)) if lines[i] == "```text")
        end = next(i for i in range(start + 1, len(lines)) if lines[i] == "```")
    except StopIteration:
        fail(f"README.md has no ```text block after the picture's link {link}")
    return "\n".join(lines[: start + 1] + text.rstrip("\n").split("\n") + lines[end:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=str(TOP / "build" / "release" / "stalewood"),
                        help="the built tool (default: build/release/stalewood)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when the picture or the README's text is out of date")
    args = parser.parse_args()
    tool = Path(args.tool).resolve()
    if not tool.is_file():
        fail(f"no tool at {tool}; build it with: cmake --workflow --preset release")
    if not dynamically_linked(tool):
        fail(f"{tool} is linked statically: faketime cannot fix its clock; use a dynamically linked build")

    output = run_tool(str(tool))
    check_clock(plain(output))
    picture = svg(output)
    readme = README.read_text(encoding="utf-8")
    new_readme = readme_with(plain(output), readme)

    if args.check:
        stale = []
        old_picture = PICTURE.read_text(encoding="utf-8") if PICTURE.exists() else ""
        for name, old, new in ((PICTURE.relative_to(TOP), old_picture, picture), ("README.md", readme, new_readme)):
            if old != new:
                stale.append(str(name))
                sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                                           f"{name} (committed)", f"{name} (the tool now)"))
        if stale:
            fail(f"out of date with the tool's output: {', '.join(stale)}; run tools/screenshot.py")
        return
    PICTURE.parent.mkdir(exist_ok=True)
    PICTURE.write_text(picture, encoding="utf-8")
    README.write_text(new_readme, encoding="utf-8")


if __name__ == "__main__":
    main()
