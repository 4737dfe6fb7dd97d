#!/usr/bin/env bash
# Checks a zsh completion the way a user meets it once a package is
# installed: the root-like tree <root> (an unpacked .deb, or a staged
# cmake --install) is laid over the system, in a private mount namespace so
# that nothing changes outside this test, and zsh_completion.zsh runs an
# interactive zsh there with zsh's own default fpath, which must find
# _stalewood in <completion dir>.
#
# The tree is laid over the deepest directory on the path to <completion
# dir> that exists on this machine, as a read-only overlay of the tree's copy
# on top of the system's: the system's files stay visible, as they do when
# a package is installed.
#
# Exits 77 (skipped) when this zsh does not search <completion dir> by
# default, or when no mount namespace can be made here.
#
# usage: zsh_in_root.sh <root> <completion dir> <stalewood binary> <packaging dir>
set -u
root=$(realpath "$1")
dir=$2
binary=$(realpath "$3")
packaging=$(realpath "$4")

if [[ ! -f $root$dir/_stalewood ]]; then
  echo "FAIL: no $dir/_stalewood in $root"
  exit 1
fi
if ! zsh -fc 'print -rl -- $fpath' | grep -qxF "$dir"; then
  echo "SKIP: this zsh does not search $dir by default (its fpath: $(zsh -fc 'print -r -- $fpath'))"
  exit 77
fi

mountpoint=$dir
while [[ ! -d $mountpoint ]]; do mountpoint=$(dirname "$mountpoint"); done
if [[ $mountpoint == / ]]; then
  echo "FAIL: no directory on the way to $dir to lay the tree over"
  exit 1
fi

# Root makes the namespace directly, anyone else in a user namespace of
# their own where they are root (Linux 5.11 or later mounts overlays there).
unshare=(unshare --mount)
((EUID == 0)) || unshare+=(--map-root-user)
if ! probe=$("${unshare[@]}" mount -t overlay overlay \
  -o "lowerdir=$root$mountpoint:$mountpoint" "$mountpoint" 2>&1); then
  echo "SKIP: cannot lay the package over $mountpoint in a private mount namespace ($probe)"
  exit 77
fi

echo "$root$mountpoint laid over $mountpoint"
exec "${unshare[@]}" sh -c 'mount -t overlay overlay -o "lowerdir=$1$2:$2" "$2" && shift 2 && exec "$@"' \
  sh "$root" "$mountpoint" zsh "$packaging/zsh_completion.zsh" --default-fpath "$dir" "$binary"
