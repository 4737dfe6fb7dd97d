#!/usr/bin/env bash
# Runs makepkg on a directory that holds a PKGBUILD (and whatever the
# PKGBUILD needs), with the project's settings (makepkg.conf beside this
# file) and none of the caller's environment but what is named, and copies
# the packages it makes into an output directory.
#
# usage: makepkg.sh <input dir> <output dir> [NAME=VALUE...] [MAKEPKG-OPTION...]
#
# makepkg refuses to run as root, since a PKGBUILD may do anything: run by
# root, this runs makepkg as the unprivileged user nobody. A package's
# .BUILDINFO names the directory makepkg ran in (startdir, builddir); so
# that two builds make the same bytes wherever they run, makepkg runs in
# /tmp/makepkg of a mount namespace of its own, where a fresh tmpfs on /tmp
# hides the real one. The input goes in, and the packages come out, as tar
# streams. Run by another user, a user namespace maps the caller to root
# there, to mount the tmpfs, and makepkg runs in a namespace nested in it
# as uid 1000, which is still the caller outside.
set -euo pipefail
input=$1
output=$2
shift 2
environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LC_ALL=C.UTF-8)
while (($#)) && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
  environment+=("$1")
  shift
done
config_dir=$(dirname "$(realpath "$0")")

# In the new mount namespace: the arguments are the command that runs
# makepkg as someone other than root, --, the environment, --, makepkg's
# options.
in_namespace() {
  local as_user=() environment=()
  while [[ $1 != -- ]]; do as_user+=("$1") && shift; done
  shift
  while [[ $1 != -- ]]; do environment+=("$1") && shift; done
  shift
  # Sticky and open to all, as /tmp is: the tests of check() make their
  # temporary files there.
  mount -t tmpfs -o mode=1777 stalewood-makepkg /tmp
  mkdir /tmp/makepkg /tmp/home
  tar --no-same-owner -xf - -C /tmp/makepkg
  chmod -R u=rwX,go=rX /tmp/makepkg
  if [[ ${as_user[0]} == setpriv ]]; then
    chown -R 65534:65534 /tmp/makepkg /tmp/home
  fi
  cd /tmp/makepkg
  umask 022
  "${as_user[@]}" env -i "${environment[@]}" makepkg --config /tmp/makepkg/.makepkg.conf "$@" >&2
  find . -maxdepth 1 -name '*.pkg.tar*' -printf '%f\0' | tar --null -T - -cf -
}

if ((EUID == 0)); then
  namespace=(unshare --mount --propagation private)
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  namespace=(unshare --map-root-user --mount --propagation private)
  as_user=(unshare --map-user=1000 --map-group=1000)
fi
if ! probe=$("${namespace[@]}" true 2>&1); then
  echo "makepkg.sh: cannot make a mount namespace here, where makepkg runs ($probe)" >&2
  exit 1
fi
mkdir -p "$output"
tar -cf - -C "$input" . --transform='s|^\./makepkg\.conf$|./.makepkg.conf|' -C "$config_dir" ./makepkg.conf |
  "${namespace[@]}" bash -c "set -euo pipefail; $(declare -f in_namespace); in_namespace \"\$@\"" in_namespace \
    "${as_user[@]}" -- "${environment[@]}" -- "$@" |
  tar --no-same-owner -xf - -C "$output"
