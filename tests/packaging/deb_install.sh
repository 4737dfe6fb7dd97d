#!/usr/bin/env bash
# Runs install_test.sh on the .deb in the minimal system of a Debian release
# that packaging.deb.piuparts[.<release>] made and keeps (deb_piuparts.sh:
# $STALEWOOD_TEST_CACHE, piuparts-<release>-<architecture>.tar.gz), as the
# install workflow runs it in each distribution's container: the system is
# unpacked afresh, chrooted into in a mount namespace of its own with /proc
# mounted, and apt-get installs the package and git from Debian's archive.
#
# Skipped, with the reason, when not run as root (chroot and mounts) or when
# that system is not there (its piuparts check could not reach the archive).
#
# usage: deb_install.sh <deb> <release> <packaging dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
deb=$1
release=$2
packaging=$3
base=${STALEWOOD_TEST_CACHE:-/var/cache/stalewood-tests}/piuparts-$release-$(dpkg --print-architecture).tar.gz

require_file "$deb"
if (($(id -u) != 0)); then
  echo "SKIP: the install test needs root to make its chroot"
  exit 77
fi
if [[ ! -f $base ]]; then
  echo "SKIP: no minimal $release system ($base): its piuparts check makes it"
  exit 77
fi
# Run as root, as the piuparts check runs it.
require_own "$(dirname "$base")" "$base"
root=$scratch/root
mkdir "$root"
step tar -xzf "$base" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir "$root/install"
cp "$packaging/install_test.sh" "$packaging/install_repository.sh" "$packaging/sample_repo.sh" "$deb" "$root/install/"
start=$SECONDS
unshare --mount --fork sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" sh /install/install_test.sh "/install/$2"' \
  sh "$root" "$(basename "$deb")" || fail "install_test.sh in $release"
finish "install_test.sh passes $(basename "$deb") in Debian $release ($((SECONDS - start)) s)"
