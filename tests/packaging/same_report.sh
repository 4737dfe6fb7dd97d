#!/usr/bin/env bash
# The tool of an archive for another machine (arm64, armhf), run here under
# its emulator, prints byte for byte what this machine's archive's tool
# prints, on the same repository (sample_repo.sh: wide characters, an
# escaped name, every colour) with each way of choosing the rows.
#
# usage: same_report.sh <archive> <this machine's archive> <emulator>...
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
archive=$1
reference=$2
emulator=("${@:3}")

require_file "$archive"
require_file "$reference"
tool() { # archive: the path of its tool, unpacked into $scratch
  local top
  top=$(basename "$1" .tar.gz)
  tar -xzf "$1" -C "$scratch" "$top/bin/stalewood" && echo "$scratch/$top/bin/stalewood"
}
other=$(tool "$archive") || { echo "FAIL: cannot unpack the tool of $archive"; exit 1; }
native=$(tool "$reference") || { echo "FAIL: cannot unpack the tool of $reference"; exit 1; }

step sh "$(dirname "$0")/sample_repo.sh" "$scratch/repo" "$(date +%s)"
for options in "" "-a" "-s 10" "-s 100"; do
  # shellcheck disable=SC2086 # the options, a word each
  "$native" $options -path "$scratch/repo" >"$scratch/expected" 2>&1
  # shellcheck disable=SC2086
  "${emulator[@]}" "$other" $options -path "$scratch/repo" >"$scratch/report" 2>&1
  if ! cmp -s "$scratch/expected" "$scratch/report"; then
    fail "stalewood $options -path <repo>: the report of $(basename "$archive") (<) differs from this machine's (>):"
    diff "$scratch/report" "$scratch/expected" | cat -v
  fi
done
finish "the tool of $(basename "$archive") prints what $(basename "$reference")'s prints, byte for byte"
