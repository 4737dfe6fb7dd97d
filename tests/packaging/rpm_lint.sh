#!/usr/bin/env bash
# rpmlint finds nothing in the RPM: no error and no warning, save what
# packaging/rpm/rpmlint.toml filters out, each filter with its reason there.
#
# usage: rpm_lint.sh <rpm> <rpmlint settings>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
rpm_file=$1
settings=$2

output=$(rpmlint --config "$settings" "$rpm_file" 2>&1)
status=$?
findings=$(grep -E '^[^ ]+: [EW]: ' <<<"$output")
if ((status != 0)) || [[ -n $findings ]]; then
  echo "$output"
  echo "FAIL: rpmlint reports on $(basename "$rpm_file") (exit status $status)"
  exit 1
fi
echo "rpmlint: $(tail -n 1 <<<"$output")"
