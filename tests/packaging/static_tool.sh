# shellcheck shell=bash
# Sourced by the checks of a package's tool (deb_package.sh, rpm_package.sh,
# archive.sh), after lib.sh and tree.sh: every package ships the static tool.
#
#   check_static_tool TOOL
#
# TOOL needs no C library nor any other of the machine's (no program
# interpreter, no library named); it is hardened as the release build
# hardens it, as far as a stripped static program shows it: a static PIE
# with full RELRO and immediate binding (on 32-bit Arm, whose Debian C
# library cannot be linked into a static PIE, a static program with RELRO),
# fortified (glibc's fortified open, __open_2, or __open64_2 where off_t is
# made 64 bits wide on a 32-bit machine, is linked in: its message is
# in the file), return addresses signed on arm64 (the C and C++ libraries
# linked in have no paciasp, so each one is the tool's own); stripped, with
# no .comment section. The stack protector and the stack clash protection
# leave nothing that the C library's own code would not show as well.
check_static_tool() {
  local tool=$1 header program dynamic machine
  header=$(readelf -hW "$tool") || { fail "readelf cannot read $tool"; return; }
  program=$(readelf -lW "$tool")
  dynamic=$(readelf -dW "$tool")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$header")

  if grep -q 'Requesting program interpreter' <<<"$program"; then
    fail "the tool has a program interpreter: $(grep 'Requesting program interpreter' <<<"$program")"
  fi
  if grep -q '(NEEDED)' <<<"$dynamic"; then
    fail "the tool needs shared libraries:"$'\n'"$(grep '(NEEDED)' <<<"$dynamic")"
  fi
  grep -q 'GNU_RELRO' <<<"$program" || fail "the tool is not linked with -z relro"
  if grep -q 'Type: *DYN (' <<<"$header"; then
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "the tool is not linked with -z now"
  elif [[ $machine != ARM ]]; then
    fail "the tool is not a static PIE: $(grep 'Type:' <<<"$header")"
  fi
  grep -aEq 'invalid open(64)? call: O_CREAT or O_TMPFILE without mode' "$tool" ||
    fail "the tool is not fortified (no __open_2 nor __open64_2 linked in)"
  if [[ $machine == AArch64 ]] && ! aarch64-linux-gnu-objdump -d "$tool" | grep -q 'paciasp'; then
    fail "the tool does not sign its return addresses (no paciasp)"
  fi
  check_stripped "$tool"
  return 0
}
