#!/usr/bin/env bash
# Runs a command on the system as it is once a package is installed: the
# root-like tree <root> (an unpacked .deb, or a staged cmake --install) has
# its <prefix> (/usr, /usr/local) laid over the system's, in a private mount
# namespace so that nothing changes outside the command. The overlay is
# read-only, with the tree's copy on top of the system's: the system's files
# stay visible, as they do when a package is installed.
#
# Exits 77 (skipped) when no mount namespace can be made here.
#
# usage: in_root.sh <root> <prefix> COMMAND [ARGUMENT...]
set -u
root=$(realpath "$1")
prefix=$2
shift 2

if [[ ! -d $root$prefix || ! -d $prefix ]]; then
  echo "FAIL: no $prefix in $root or on this machine to lay it over"
  exit 1
fi

# Root makes the namespace directly, anyone else in a user namespace of
# their own where they are root (Linux 5.11 or later mounts overlays there).
unshare=(unshare --mount)
((EUID == 0)) || unshare+=(--map-root-user)
if ! probe=$("${unshare[@]}" mount -t overlay overlay -o "lowerdir=$root$prefix:$prefix" "$prefix" 2>&1); then
  echo "SKIP: cannot lay the package over $prefix in a private mount namespace ($probe)"
  exit 77
fi

echo "$root$prefix laid over $prefix"
exec "${unshare[@]}" sh -c 'mount -t overlay overlay -o "lowerdir=$1$2:$2" "$2" && shift 2 && exec "$@"' \
  sh "$root" "$prefix" "$@"
