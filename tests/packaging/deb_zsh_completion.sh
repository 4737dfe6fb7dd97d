#!/usr/bin/env bash
# After the .deb is installed, a fresh interactive zsh with compinit and
# Debian's default fpath completes stalewood and "git stalewood": the package
# is unpacked into a root-like tree, whose /usr zsh_in_root.sh lays over the
# system's.
#
# usage: deb_zsh_completion.sh <deb> <packaging dir>
set -u
deb=$1
packaging=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --extract "$deb" "$scratch/root" || { echo "FAIL: dpkg-deb --extract $deb"; exit 1; }
bash "$packaging/zsh_in_root.sh" "$scratch/root" /usr /usr/share/zsh/vendor-completions \
  "$scratch/root/usr/bin/stalewood" "$packaging"
