#!/usr/bin/env bash
# Prints the names of the tool's options, one a line and without the dash,
# as its usage text lists them, then the help options "h" and "help", which
# the usage text leaves out. The completion and man page checks take the
# options from here, so that an option added to the tool and forgotten in a
# completion or the page fails them.
#
# usage: option_names.sh <stalewood binary>
set -u
names=$("$1" -h 2>&1 | sed -n 's/^  -\([^[:space:]]*\).*/\1/p')
if [[ -z $names ]]; then
  echo "no option names in the usage text of $1" >&2
  exit 1
fi
printf '%s\n' $names h help
