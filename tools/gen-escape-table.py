#!/usr/bin/env python3
"""Writes src/text/escape_table.inc from Unicode's own data (Debian package
unicode-data) and the C library's wcwidth(): the ranges of code points
outside the controls that the walk in src/text/escape.cpp shows as escapes,
because a terminal shows them as nothing or as a line break, or because in a
branch name they pass for the ASCII space that Git refuses there; and the
joiners and variation selectors, which the walk shows as they are only where
they join or select something.

- Always escaped: Default_Ignorable_Code_Point (DerivedCoreProperties.txt)
  but ZERO WIDTH NON-JOINER, ZERO WIDTH JOINER and the Variation_Selector
  characters (PropList.txt); the format characters (category Cf,
  UnicodeData.txt) but the two joiners and the Prepended_Concatenation_Mark
  characters (PropList.txt), which fonts draw and which take a column; the
  line and paragraph separators (White_Space of the categories Zl and Zp);
  the Noncharacter_Code_Point characters (PropList.txt); and the unassigned
  code points.
- Unassigned means what the width table's source calls not printable:
  wcwidth() of glibc in C.UTF-8 gives -1, outside the controls, which the
  walk escapes already. That library follows its own Unicode version, which
  may be older than the data files' (glibc 2.36 is Unicode 14, Debian 12's
  unicode-data 15.0), and so does a terminal that asks it for widths, as
  tmux does: the characters of a newer Unicode are escaped too, as the
  terminal gives them no column. So that both tables come from one library,
  this refuses to run where the C library is not the one that
  src/text/width_table.inc names. Private-use characters are printable
  there and stay as they are.
- Escaped in branch names: the other White_Space characters outside ASCII
  and the controls, the spaces of category Zs.
- Joining: the two joiners and the Variation_Selector characters.

Usage: tools/gen-escape-table.py [DIR] > src/text/escape_table.inc
DIR holds the data files (default /usr/share/unicode). Run it again only when
the tool should follow a newer Unicode version, with that version's files
and, after tools/gen-width-table.py, on the same machine; then commit the new
table."""
import os
import re
import sys

from c_library import wcwidth_and_version

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
width_table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "text", "width_table.inc")
JOINERS = {0x200C, 0x200D}


def read_property(name, prop):
    """The code points of `prop` in the file `name`, and the file's version."""
    points = set()
    version = None
    for line in open(f"{source}/{name}", encoding="utf-8"):
        if version is None:
            match = re.match(r"# \w+-(\d+\.\d+\.\d+)\.txt", line)
            if match:
                version = match.group(1)
        fields = line.split("#")[0].split(";")
        if len(fields) != 2 or fields[1].strip() != prop:
            continue
        first, _, last = fields[0].strip().partition("..")
        points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points, version


def read_categories():
    """The general category of each code point listed in UnicodeData.txt."""
    categories = {}
    for line in open(f"{source}/UnicodeData.txt", encoding="utf-8"):
        fields = line.split(";")
        categories[int(fields[0], 16)] = fields[2]
    return categories


def not_printable():
    """The code points outside the controls and the surrogates for which
    wcwidth() in C.UTF-8 gives -1, and the C library's version."""
    wcwidth, version = wcwidth_and_version()
    points = {c for c in range(0xA0, 0x110000) if not 0xD800 <= c <= 0xDFFF and wcwidth(c) == -1}
    return points, version


ignorable, version = read_property("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point")
selectors, prop_version = read_property("PropList.txt", "Variation_Selector")
spaces, _ = read_property("PropList.txt", "White_Space")
marks, _ = read_property("PropList.txt", "Prepended_Concatenation_Mark")
noncharacters, _ = read_property("PropList.txt", "Noncharacter_Code_Point")
if version != prop_version:
    sys.exit(f"{sys.argv[0]}: DerivedCoreProperties.txt is Unicode {version}, PropList.txt {prop_version}")
categories = read_categories()
unassigned, library = not_printable()
widths_from = open(width_table, encoding="utf-8").readline()
if f" glibc {library} " not in widths_from:
    sys.exit(f"{sys.argv[0]}: src/text/width_table.inc is not from this C library, glibc {library}"
             f" (it says: {widths_from[3:].strip()}); make both tables with one")

shows = {}
for c in ignorable - selectors - JOINERS:
    shows[c] = "Shows::Escaped"
for c, category in categories.items():
    if category == "Cf" and c not in JOINERS and c not in marks:
        shows[c] = "Shows::Escaped"
for c in spaces:
    category = categories[c]
    if category in ("Zl", "Zp"):
        shows[c] = "Shows::Escaped"
    elif category == "Zs" and c >= 0x80:
        shows[c] = "Shows::EscapedInNames"
for c in noncharacters | unassigned:
    shows[c] = "Shows::Escaped"
for c in selectors | JOINERS:
    shows[c] = "Shows::Joining"

ranges = []
for c in sorted(shows):
    if ranges and ranges[-1][1] + 1 == c and ranges[-1][2] == shows[c]:
        ranges[-1][1] = c
    else:
        ranges.append([c, c, shows[c]])

print(f"// Generated by tools/gen-escape-table.py from Unicode {version}'s DerivedCoreProperties.txt,")
print(f"// PropList.txt and UnicodeData.txt, and from wcwidth() of glibc {library} (C.UTF-8) for the")
print("// unassigned code points. Inclusive ranges of code points outside the controls that are")
print("// shown as escapes, always or in branch names, or only where they join or select nothing,")
print("// in ascending order; every other code point is shown as it is.")
for lo, hi, kind in ranges:
    print(f"{{0x{lo:X}, 0x{hi:X}, {kind}}},")
