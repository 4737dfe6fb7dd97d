#!/usr/bin/env bash
# Runs a packaging check only when the tools it needs are installed. When one
# is missing it prints why and exits with status 77, which CTest reports as a
# skipped test (SKIP_RETURN_CODE): a fresh machine may lack zsh,
# bash-completion or lintian, and the other tests still run. .ci/run
# installs them all and fails when a test was skipped.
#
# usage: needs.sh TOOL... -- COMMAND [ARGUMENT...]
#   TOOL is a program looked up on PATH, or NAME=FILE for a package that
#   provides a file rather than a program (bash-completion=/usr/share/...).
set -u
while (($#)) && [[ $1 != -- ]]; do
  tool=$1
  shift
  if [[ $tool == *=* ]]; then
    if [[ ! -e ${tool#*=} ]]; then
      echo "SKIP: ${tool%%=*} is not installed (no ${tool#*=})"
      exit 77
    fi
  elif ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if (($# < 2)); then
  echo "usage: needs.sh TOOL... -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift
exec "$@"
