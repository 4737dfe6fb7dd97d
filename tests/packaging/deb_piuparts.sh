#!/usr/bin/env bash
# piuparts, Debian's install/remove/purge checker, passes the .deb in a
# minimal system of the Debian release given (bullseye, bookworm, trixie:
# debootstrap's minbase, made from Debian's archive): the package installs
# with its declared dependencies and nothing else; the installed tool runs
# there, shows its version screen, and prints on a repository made there
# (sample_repo.sh) the very bytes that the same package's tool prints on
# this machine on the same repository; then the package and its
# dependencies are removed and purged, and piuparts fails on any file left
# behind, changed or removed (in /tmp too), a broken symlink, or what
# adequate finds (a shared library that is not there, for one).
#
# The minimal system is kept between runs as piuparts saves it, in
# $STALEWOOD_TEST_CACHE (/var/cache/stalewood-tests unless set), one file a
# release and architecture, piuparts-<release>-<architecture>.tar.gz; one
# older than a day is made afresh. rm -rf the directory to clear it.
#
# Skipped, with the reason, when not run as root (piuparts needs chroot and
# mounts) or when Debian's archive cannot be reached: the system is made
# from it, and updated from it when it comes from the cache. The archive is
# the one that apt uses for the release, else deb.debian.org.
#
# piuparts' whole log is written to the log file given.
#
# usage: deb_piuparts.sh <deb> <release> <packaging dir> <log file> [mirror]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
deb=$1
distribution=$2
packaging=$3
log=$4
mirror=${5:-}
cache=${STALEWOOD_TEST_CACHE:-/var/cache/stalewood-tests}

require_file "$deb"
if (($(id -u) != 0)); then
  echo "SKIP: piuparts needs root to make its chroot"
  exit 77
fi

if [[ -z $mirror ]]; then
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
    awk -v suite="$distribution" '$2 == suite { print $1; exit }')
  mirror=${mirror:-http://deb.debian.org/debian}
fi
mirror=${mirror%/}

# piuparts makes its chroot in $scratch, which lib.sh removes without
# crossing into what a killed run left mounted there (/proc and the like).

# The archive is reachable when its Release file for the distribution can
# be fetched, as debootstrap fetches it (wget), within a short time.
release=$mirror/dists/$distribution/Release
if ! timeout 60 wget -q --tries=2 --timeout=20 -O "$scratch/Release" "$release" ||
  ! grep -qx "Codename: $distribution" "$scratch/Release"; then
  echo "SKIP: the Debian archive cannot be reached (no $release)"
  exit 77
fi

# What the package's tool prints here, on the repository that the chroot
# makes again with the same instant. The environment is the same there:
# the C locale, which the tool's output does not depend on, and Git's
# English.
now=$(date +%s)
dpkg-deb --extract "$deb" "$scratch/root" || { echo "FAIL: dpkg-deb --extract $deb"; exit 1; }
step sh "$packaging/sample_repo.sh" "$scratch/repo" "$now"
LC_ALL=C "$scratch/root/usr/bin/stalewood" -path "$scratch/repo" >"$scratch/expected" 2>&1 ||
  { cat "$scratch/expected"; echo "FAIL: the package's tool on this machine"; exit 1; }

# Scripts that piuparts runs in the chroot right after installing the
# package and its dependencies; a failing one fails the run. piuparts
# copies only the scripts, so each carries what it needs.
version=$(dpkg-deb --field "$deb" Version)
scripts=$scratch/scripts
mkdir "$scripts"
cat >"$scripts/post_install_stalewood_version" <<EOF
#!/bin/sh
# The packaged tool is on PATH and shows its version screen.
path=\$(command -v stalewood)
if [ "\$path" != /usr/bin/stalewood ]; then
  echo "FAIL: stalewood is not /usr/bin/stalewood but '\$path'"
  exit 1
fi
screen=\$(stalewood -V 2>&1)
case \$screen in
  *"stalewood v${version%-*} "*) echo "stalewood -V: \$screen" ;;
  *) echo "FAIL: stalewood -V: \$screen"; exit 1 ;;
esac
EOF
{
  cat <<EOF
#!/bin/sh
# The installed tool's report on the sample repository is, byte for byte,
# what the same package's tool printed on the build machine.
set -u
work=\$(mktemp -d)
trap 'rm -rf "\$work"' EXIT
base64 -d >"\$work/expected" <<'END'
$(base64 "$scratch/expected")
END
cat >"\$work/sample_repo.sh" <<'END'
EOF
  cat "$packaging/sample_repo.sh"
  cat <<EOF
END
if ! sh "\$work/sample_repo.sh" "\$work/repo" $now >"\$work/log" 2>&1; then
  cat "\$work/log"
  echo "FAIL: cannot make the sample repository in $distribution"
  exit 1
fi
LC_ALL=C stalewood -path "\$work/repo" >"\$work/report" 2>&1
if ! cmp "\$work/expected" "\$work/report"; then
  echo "FAIL: the report in $distribution differs from the build machine's (<), this one is >:"
  diff "\$work/expected" "\$work/report" | cat -v
  exit 1
fi
echo "report of stalewood in $distribution: the build machine's, byte for byte ($(wc -l <"$scratch/expected") lines)"
EOF
} >"$scripts/post_install_stalewood_report"
chmod 755 "$scripts"/*

# The minimal system: from the cache when it is there and less than a day
# old, else made and saved there (piuparts saves it under a temporary name
# and renames it, so that a run beside this one never reads half a file).
arch=$(dpkg --print-architecture)
base=$cache/piuparts-$distribution-$arch.tar.gz
mkdir -p -m 755 "$cache"
# A system from the cache is run as root: the directory and the file must be
# this user's and writable by no one else.
require_own "$cache" "$base"
# What a killed run was saving is left under piuparts' temporary name.
find "$cache" -maxdepth 1 -name 'tmp*' -mmin +1440 -delete
if [[ -n $(find "$base" -maxdepth 0 -mmin -1440 2>/dev/null) ]]; then
  chroot_option=--basetgz="$base"
  origin="from $base"
else
  chroot_option=--save="$base"
  origin="made afresh, saved as $base"
fi

# --mirror with "main" alone: the chroot needs no other component, and
# piuparts' own default is the first line of /etc/apt/sources.list, which
# may name another archive. --no-upgrade-test: the package is not in the
# archive, so there is no earlier version to upgrade from.
# --pedantic-purge-test counts files left in /tmp as well;
# --fail-on-broken-symlinks and --fail-if-inadequate make failures of what
# piuparts would only warn about. --update-retries rides out a failed index
# download. The dependencies are purged too and must leave nothing behind
# either (no --warn-on-others): they are git and what it needs. The one
# file ignored is debconf's: since Debian 13 it keeps the directory it
# unpacks a package's configuration script into, /var/cache/debconf/tmp.ci,
# which Debian 12's piuparts does not know of; the package has no such
# script, and neither that directory nor anything else is left in Debian
# 11 and 12.
rm -f "$log"
start=$SECONDS
piuparts --distribution="$distribution" --mirror="$mirror main" --tmpdir="$scratch" "$chroot_option" \
  --no-upgrade-test --pedantic-purge-test --fail-on-broken-symlinks --fail-if-inadequate \
  --ignore=/var/cache/debconf/tmp.ci/ \
  --update-retries=3 --scriptsdir="$scripts" "$deb" >"$log" 2>&1
status=$?
seconds=$((SECONDS - start))

if ((status != 0)) || ! grep -q 'INFO: PASS: All tests\.$' "$log"; then
  # Each message in the log starts with the time; the details of an error
  # (the files left behind, what a failed command printed) follow it,
  # indented. Shown: every error and warning with its details.
  awk '/^[0-9]+m[0-9.]+s [A-Z]+: / { shown = $2 == "ERROR:" || $2 == "WARNING:" }
       shown' "$log" | head -n 300
  fail "piuparts ended with status $status after ${seconds}s; its whole log is $log"
fi
grep -E 'INFO: (PASS|Installation of)|^  stalewood -V: |^  report of ' "$log"
finish "piuparts $(piuparts --version 2>/dev/null | awk '{ print $NF }') passes $(basename "$deb")" \
  "in a $distribution chroot ($origin) from $mirror (${seconds}s)"
