#!/usr/bin/env bash
# lintian, Debian's package checker, accepts the .deb: no error, no warning,
# and no information tag either (pedantic tags are shown, not counted). The
# overrides that the package ships (packaging/debian/lintian-overrides) say why
# each overridden tag does not apply.
#
# usage: deb_lintian.sh <deb>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
deb=$1
require_file "$deb"
# lintian's exit status follows its own --fail-on; the tags decide here.
log=$scratch/log
lintian --display-info --pedantic --fail-on none "$deb" >"$log" 2>&1
status=$?
output=$(grep -v '^running with root privileges is not recommended!$' "$log")
[[ -n $output ]] && printf '%s\n' "$output"
if ((status != 0)); then
  echo "FAIL: lintian ended with status $status"
  exit 1
fi
if grep -q '^[EWI]: ' <<<"$output"; then
  echo "FAIL: lintian reports the tags above for $(basename "$deb")"
  exit 1
fi
echo "lintian $(lintian --version | sed 's/^Lintian v//') accepts $(basename "$deb")"
