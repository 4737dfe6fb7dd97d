#!/usr/bin/env bash
# needs.sh skips a test whose tool is missing with status 77 and the reason,
# and logs it for skipped.sh, which names it after the tests; a test whose
# tools are all there runs, and logs nothing.
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
log=$scratch/skipped.log

output=$(bash "$here/needs.sh" --log "$log" demo.missing sh no-such-tool-here -- true)
status=$?
((status == 77)) || fail "a missing tool: status $status, not 77"
[[ $output == "SKIP: no-such-tool-here is not installed" ]] || fail "a missing tool: $output"
output=$(bash "$here/needs.sh" --log "$log" demo.file gone="$scratch/none" -- true)
[[ $output == "SKIP: gone is not installed (no $scratch/none)" ]] || fail "a missing file: $output"
output=$(bash "$here/needs.sh" --log "$log" demo.present sh -- echo ran)
[[ $output == ran ]] || fail "every tool there: $output"

expected="Tests skipped for want of a tool (.ci/install, as root, installs them all):
  demo.missing: no-such-tool-here is not installed
  demo.file: gone is not installed (no $scratch/none)"
output=$(bash "$here/skipped.sh" "$log")
[[ $output == "$expected" ]] || fail "skipped.sh printed: $output"
[[ -z $(bash "$here/skipped.sh" "$scratch/no-log") ]] || fail "skipped.sh printed something with nothing skipped"
finish "needs.sh skips and says why, and skipped.sh names the skipped tests"
