# shellcheck shell=bash
# step COMMAND [ARGUMENT...]: runs a command that what follows needs (a
# build, an install, a test suite), its output shown as it comes and kept in
# the file that $step_log names. When the command fails, what failed is
# shown again after all of it: the output of each test that CTest names as
# failed, from the build directory's LastTest.log, else the output's last 60
# lines; then "FAIL: COMMAND", and the script ends with status 1.
#
# Sourced by lib.sh, for every shell check, and by .ci/run. Works with and
# without set -e and pipefail: the command's own status is the one read.
step() {
  if "$@" 2>&1 | tee "${step_log:?}"; ((PIPESTATUS[0] == 0)); then
    return 0
  fi
  echo
  step_failed_tests "$step_log" || tail -n 60 "$step_log"
  echo "FAIL: $*"
  exit 1
}

# step_failed_tests LOG: the output of each test that CTest names as failed
# in LOG, from the build directory's LastTest.log; fails when there is none.
step_failed_tests() {
  local build tests test
  build=$(sed -n 's/^Test project //p' "$1" | tail -n 1)
  tests=$(awk '/^The following tests FAILED:$/ { listed = 1; next }
               listed && /^[[:space:]]+[0-9]+ - / { print $3; next }
               { listed = 0 }' "$1")
  [[ -n $build && -n $tests && -f $build/Testing/Temporary/LastTest.log ]] || return 1
  for test in $tests; do
    echo "-- $test"
    awk -v name="$test" '$0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { found = 1 }
                         found { print } found && /^<end of output>$/ { exit }' \
      "$build/Testing/Temporary/LastTest.log"
  done
}
