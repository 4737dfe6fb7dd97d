# shellcheck shell=bash
# Sourced first by every shell check: what each of them needs.
#
#   set -u and the C locale, so that no check depends on the caller's (a
#                  check that needs UTF-8 sets LC_ALL again after this);
#   fail MESSAGE   prints "FAIL: MESSAGE" and counts it, and the check goes on;
#   $scratch       a directory of the check's own, removed when it ends;
#   on_exit COMMAND
#                  a clean-up of the check's own (unmounting what it mounted
#                  in $scratch), run before the scratch directory is removed;
#   require_file FILE
#                  ends the check unless FILE (the package it checks) exists;
#   require_own PATH...
#                  ends the check unless each PATH that exists is no link,
#                  this user's and writable by no one else (a cache it runs
#                  as root: else another user could have put their own there);
#   step COMMAND [ARGUMENT...]
#                  runs a command that must work before there is anything
#                  to check (a build, an install), its output shown; on
#                  failure shows what failed again, then FAIL with the
#                  command, and ends the check (step.sh, which .ci/run
#                  shares);
#   finish MESSAGE ends the check: MESSAGE when nothing failed, status 0;
#                  status 1 otherwise;
#   gnupg_home DIR makes DIR a GnuPG home of the check's own (mode 0700),
#                  whose agent takes preset passphrases, stopped when the
#                  check ends;
#   new_key HOME NAME CREATED EXPIRY
#                  prints the fingerprint of a throwaway release key made in
#                  HOME in the release key's layout: an RSA 4096 primary key
#                  that only certifies and an RSA 4096 signing subkey, their
#                  self- and binding signatures SHA-512, dated CREATED
#                  (seconds since 1970) and expiring EXPIRY (gpg's form: 30d,
#                  never) after; its passphrase, random and kept nowhere, is
#                  preset in HOME's agent with gpg-preset-passphrase, as the
#                  release workflow presets the release key's; quick
#                  enough (CONTRIBUTING.md, Times) that each check makes
#                  its own.
#
# No set -e: a check counts its failures and goes on, to show them all. No
# pipefail either: the checks ask "does the listing hold X" with
# `producer | grep -q X`, and grep -q leaves at the first match, so that a
# long producer dies of SIGPIPE; under pipefail that death would make the
# answer "no", and `... | grep -q .symtab && fail` would pass an unstripped
# tool. A check whose producer may fail takes its output first
# (listing=$(dpkg-deb --contents ...) || fail ...), then reads it.
#
# The helpers that only start another check (needs.sh, in_root.sh,
# zsh_in_root.sh, which end with exec) or print (option_names.sh) do not
# source this: exec would leave the scratch directory behind.
set -u
export LC_ALL=C
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
exit_commands=()
on_exit() { exit_commands+=("$*"); }
# --one-file-system: what a killed check left mounted in $scratch (a chroot's
# /proc, a disorderfs) stays, rather than be emptied.
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command"
  done
  rm -rf --one-file-system "$scratch"
}
trap run_exit_commands EXIT
require_file() {
  [[ -f $1 ]] && return
  echo "FAIL: no $1; there are:" "$(dirname "$1")"/*
  exit 1
}
require_own() {
  local path
  for path in "$@"; do
    [[ -e $path ]] || continue
    if [[ -L $path || $(stat -c %u "$path") != "$(id -u)" ]] || (($(stat -c %#a "$path") & 022)); then
      echo "FAIL: $path belongs to another user or is writable by others: $(stat -c '%U %A' "$path"); remove it or set STALEWOOD_TEST_CACHE"
      exit 1
    fi
  done
}
# shellcheck source=step.sh
. "${BASH_SOURCE[0]%/*}/step.sh"
# shellcheck disable=SC2034 # step.sh reads it
step_log=$scratch/step.log
finish() {
  ((failures == 0)) && echo "$*"
  ((failures == 0))
  exit
}
gnupg_home() {
  mkdir -m 700 "$1"
  # The passphrase's key derivation at its cheapest: with the agent's own
  # count, protecting its two parts made new_key take three times as long,
  # and a throwaway passphrase guards nothing.
  printf '%s\n' allow-preset-passphrase 's2k-count 65536' >"$1/gpg-agent.conf"
  on_exit "gpgconf --homedir '$1' --kill all"
}
new_key() {
  local home=$1 passphrase fingerprint grip
  passphrase=$(head -c 24 /dev/urandom | base64)
  local make=(gpg --homedir "$home" --batch --quiet --faked-system-time "$3" --cert-digest-algo SHA512
    --pinentry-mode loopback --passphrase-fd 0)
  printf '%s' "$passphrase" | "${make[@]}" --quick-gen-key "$2 <test@example.invalid>" rsa4096 cert "$4" 2>/dev/null
  fingerprint=$(gpg --homedir "$home" --batch --with-colons --list-keys "$2 <test@example.invalid>" 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }')
  printf '%s' "$passphrase" | "${make[@]}" --quick-add-key "$fingerprint" rsa4096 sign "$4" 2>/dev/null
  for grip in $(gpg --homedir "$home" --batch --with-colons --with-keygrip --list-secret-keys "$fingerprint" 2>/dev/null |
                awk -F: '$1 == "grp" { print $10 }'); do
    printf '%s' "$passphrase" | GNUPGHOME=$home /usr/lib/gnupg/gpg-preset-passphrase --preset "$grip"
  done
  echo "$fingerprint"
}
