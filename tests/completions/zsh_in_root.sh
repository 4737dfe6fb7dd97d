#!/usr/bin/env bash
# Checks a zsh completion the way a user meets it once a package is
# installed: lib/in_root.sh lays the <prefix> of the root-like tree <root> (an
# unpacked .deb, or a staged cmake --install) over the system's, and
# zsh_completion.zsh runs an interactive zsh there with zsh's own default
# fpath, which must find _stalewood in <completion dir>, and git-stalewood on
# PATH for "git stalewood".
#
# Exits 77 (skipped) when this zsh does not search <completion dir> by
# default, or when no mount namespace can be made here.
#
# usage: zsh_in_root.sh <root> <prefix> <completion dir> <stalewood binary>
set -u
root=$(realpath "$1")
prefix=$2
dir=$3
binary=$(realpath "$4")
here=$(realpath "$(dirname "$0")")

if [[ ! -f $root$dir/_stalewood ]]; then
  echo "FAIL: no $dir/_stalewood in $root"
  exit 1
fi
if ! zsh -fc 'print -rl -- $fpath' | grep -qxF "$dir"; then
  echo "SKIP: this zsh does not search $dir by default (its fpath: $(zsh -fc 'print -r -- $fpath'))"
  exit 77
fi

exec bash "$here/../lib/in_root.sh" "$root" "$prefix" \
  zsh "$here/zsh_completion.zsh" --default-fpath "$dir" "$binary"
