#!/usr/bin/env bash
# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): names each test of
# that run which was skipped, with the reason needs.sh gave ("zsh is not
# installed"), since CTest itself lists a skipped test without its output.
#
# usage: skipped.sh LOG
set -u
[[ -s $1 ]] || exit 0
echo "Tests skipped for want of a tool (.ci/install, as root, installs them all):"
cat "$1"
