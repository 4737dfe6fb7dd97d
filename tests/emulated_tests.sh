#!/usr/bin/env bash
# The unit and end-to-end tests built for another machine and run here under
# its emulator: configures a build directory of its own with a cross preset
# (test-arm64, test-armhf, test-s390x: the toolchain file starts the tests
# under qemu-user), builds it and runs its tests. Tests that cannot say
# anything true under the emulator skip themselves with the reason, listed
# at the end.
#
# usage: emulated_tests.sh <cmake> <ctest> <preset> <source dir> <build dir>
# shellcheck source=lib/lib.sh
. "$(dirname "$0")/lib/lib.sh"
cmake=$1
ctest=$2
preset=$3
source=$4
build=$5

step "$cmake" -S "$source" -B "$build" --preset "$preset"
step "$cmake" --build "$build"
log=$scratch/log
if ! "$ctest" --test-dir "$build" --output-on-failure --timeout 600 --parallel 2 >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the $preset tests"
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$log"
sed -n '/^The following tests did not run:$/,$p' "$log"
