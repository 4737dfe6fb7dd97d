# Sourced by the scripts that build something before they check it: `step`
# runs one command with its output kept aside, and on failure prints that
# output and FAIL with the command, and ends the script.
step_log=$(mktemp)
trap 'rm -f "$step_log"' EXIT
step() {
  if ! "$@" >"$step_log" 2>&1; then
    cat "$step_log"
    echo "FAIL: $*"
    exit 1
  fi
}
