#!/usr/bin/env bash
# The man page is clean roff, renders with man(1), has the sections a reader
# looks for, and stays in step with the tool: every option of the usage text
# is described under OPTIONS, FILES lists each package's files as
# packaging/installed-tree.txt declares them (tree.sh), and the version in its
# title line is the tool's.
#
# usage: man_page.sh <man page> <stalewood binary>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
page=$1
binary=$2

warnings=$(groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff warns about $page:"$'\n'"$warnings"

if ! rendered=$(man -l "$page" 2>&1) || [[ -z $rendered ]]; then
  echo "FAIL: man -l $page does not render:"$'\n'"$rendered"
  exit 1
fi
plain=$(printf '%s\n' "$rendered" | col -bx 2>/dev/null || printf '%s\n' "$rendered")

for section in NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
  grep -qx "$section" <<<"$plain" || fail "no $section section"
done
grep -q 'git-for-each-ref(1)' <<<"$plain" || fail "SEE ALSO does not name git-for-each-ref(1)"

# The OPTIONS section runs from its heading to the next heading.
options=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$plain")
names=$(bash "$(dirname "$0")/../lib/option_names.sh" "$binary") || fail "no option names"
for name in $names; do
  grep -Eq -- "(^|[ ,])-$name([ ,=]|$)" <<<"$options" || fail "OPTIONS does not describe -$name"
done

# FILES lists, each in an example block of its own, the .deb's files, the
# RPM's (which are the Arch package's too) and those of cmake --install, in
# that order.
listed() { # block number
  sed -n '/^\.SH FILES/,/^\.SH [^F]/p' "$page" |
    awk -v want="$1" '/^\.EX/ { block++; inside = 1; next } /^\.EE/ { inside = 0 } inside && block == want' |
    sed 's/\\-/-/g' | LC_ALL=C sort
}
block=0
for kinds in deb rpm,arch tool; do
  block=$((block + 1))
  for kind in ${kinds//,/ }; do
    prefix=/usr/
    [[ $kind == tool ]] && prefix=
    diff -u --label "$kind in $(basename "$tree_file")" --label "FILES, list $block" \
      <(tree_paths "$kind" | sed "s|^|$prefix|") <(listed "$block") ||
      fail "FILES does not list the $kind files as $(basename "$tree_file") declares them"
  done
done

# Every message the tool prints has its entry under DIAGNOSTICS. The parts
# that vary (a quoted value, an option name, the argument, directory or
# reason after the last ": " of the other lines) are masked on both sides before comparing.
diagnostics=$(sed -n '/^DIAGNOSTICS$/,/^[A-Z]/p' <<<"$plain")
mask() { sed -E 's/"[^"]*"/"V"/g; s/ -[A-Za-z]+/ -N/g; /^ *(Error|bad flag)/s/: [^:]*$/: X/; s/^ +//'; }
masked=$(mask <<<"$diagnostics")
repo=$scratch/repo
git init -q "$repo"
git -C "$repo" -c user.name=A -c user.email=a@example.com commit -q --allow-empty -m first
while read -r -a arguments; do
  message=$(cd "$repo" && "$binary" "${arguments[@]}" 2>&1 >/dev/null | head -n 1)
  [[ -n $message ]] || fail "no message for: ${arguments[*]}"
  grep -qxF -- "$(mask <<<"$message")" <<<"$masked" ||
    fail "DIAGNOSTICS has no entry for: $message"
done <<'CASES'
-x
---a
-s
-a=maybe
-s 08
-s 99999999999999999999
-path /nonexistent
CASES
# A report that cannot be written.
message=$(cd "$repo" && "$binary" 2>&1 >/dev/full)
grep -qxF -- "$(mask <<<"$message")" <<<"$masked" || fail "DIAGNOSTICS has no entry for: $message"

version=$("$binary" -V | sed -n 's/.* v\([0-9][0-9.]*\) .*/\1/p' | head -n 1)
footer=$(grep -v '^$' <<<"$plain" | tail -n 1)
[[ -n $version && $footer == *"stalewood $version "* ]] ||
  fail "the title line does not carry version '$version': $footer"

finish "man page renders and matches the tool"
