#!/usr/bin/env bash
# Runs a packaging check only when the tools it needs are installed. When one
# is missing it prints why and exits with status 77, which CTest reports as a
# skipped test (SKIP_RETURN_CODE): a fresh machine may lack zsh,
# bash-completion or lintian, and the other tests still run. .ci/run
# installs them all and fails when a test was skipped.
#
# usage: needs.sh [--log FILE NAME] TOOL... -- COMMAND [ARGUMENT...]
#   TOOL is a program looked up on PATH, or NAME=FILE for a package that
#   provides a file rather than a program (bash-completion=/usr/share/...).
#   With --log, a skip also adds "NAME: REASON" to FILE, which skipped.sh
#   prints after the tests.
set -u
log=
if [[ ${1-} == --log ]]; then
  log=$2 name=$3
  shift 3
fi
skip() {
  echo "SKIP: $1"
  [[ -z $log ]] || echo "  $name: $1" >>"$log"
  exit 77
}
while (($#)) && [[ $1 != -- ]]; do
  tool=$1
  shift
  if [[ $tool == *=* ]]; then
    if [[ ! -e ${tool#*=} ]]; then
      skip "${tool%%=*} is not installed (no ${tool#*=})"
    fi
  elif ! command -v "$tool" >/dev/null 2>&1; then
    skip "$tool is not installed"
  fi
done
if (($# < 2)); then
  echo "usage: needs.sh [--log FILE NAME] TOOL... -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift
exec "$@"
