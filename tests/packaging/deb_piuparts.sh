#!/usr/bin/env bash
# piuparts, Debian's install/remove/purge checker, passes the .deb: in a
# minimal Debian 12 chroot (debootstrap's minbase, made from Debian's
# archive) the package installs with its declared dependencies and nothing
# else; the installed tool runs there (its version screen, and a report on
# a repository made in the chroot); then the package and its dependencies
# are removed and purged, and piuparts fails on any file left behind,
# changed or removed (in /tmp too), a broken symlink, or what adequate finds
# (a shared library that is not there, for one).
#
# Skipped, with the reason, when not run as root (piuparts needs chroot and
# mounts) or when Debian's archive cannot be reached: the chroot is made
# from it. The archive is the one that apt uses for bookworm, else
# deb.debian.org.
#
# piuparts' whole log is written to the log file given.
#
# usage: deb_piuparts.sh <deb> <packaging dir> <log file> [mirror]
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
deb=$1
packaging=$2
log=$3
mirror=${4:-}
distribution=bookworm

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

# piuparts makes its chroot in $scratch; a run that was killed may leave
# /proc and the like mounted in it, which lib.sh does not empty.

# The archive is reachable when its Release file for the distribution can
# be fetched, as debootstrap fetches it (wget), within a short time.
release=$mirror/dists/$distribution/Release
if ! timeout 60 wget -q --tries=2 --timeout=20 -O "$scratch/Release" "$release" ||
  ! grep -qx "Codename: $distribution" "$scratch/Release"; then
  echo "SKIP: the Debian archive cannot be reached (no $release)"
  exit 77
fi

# Scripts that piuparts runs in the chroot right after installing the
# package and its dependencies; a failing one fails the run.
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
# With no argument, report_check.sh runs the stalewood found on PATH; it
# goes there in one file with the library it sources.
{
  echo '#!/usr/bin/env bash'
  cat "$packaging/lib.sh" "$packaging/report_check.sh"
} >"$scripts/post_install_stalewood_report"
chmod 755 "$scripts"/*

# --mirror with "main" alone: the chroot needs no other component, and
# piuparts' own default is the first line of /etc/apt/sources.list, which
# may name another archive. --no-upgrade-test: the package is not in the
# archive, so there is no earlier version to upgrade from.
# --pedantic-purge-test counts files left in /tmp as well;
# --fail-on-broken-symlinks and --fail-if-inadequate make failures of what
# piuparts would only warn about. --update-retries rides out a failed index
# download. The dependencies are purged too and must leave nothing behind
# either (no --warn-on-others): they are git and what it needs.
rm -f "$log"
start=$SECONDS
piuparts --distribution="$distribution" --mirror="$mirror main" --tmpdir="$scratch" \
  --no-upgrade-test --pedantic-purge-test --fail-on-broken-symlinks --fail-if-inadequate \
  --update-retries=3 --scriptsdir="$scripts" "$deb" >"$log" 2>&1
status=$?
seconds=$((SECONDS - start))

if ((status != 0)) || ! grep -q 'INFO: PASS: All tests\.$' "$log"; then
  # Each message in the log starts with the time; the details of an error
  # (the files left behind, what a failed command printed) follow it,
  # indented. Shown: every error and warning with its details.
  awk '/^[0-9]+m[0-9.]+s [A-Z]+: / { shown = $2 == "ERROR:" || $2 == "WARNING:" }
       shown' "$log" | head -n 300
  echo "FAIL: piuparts ended with status $status after ${seconds}s; its whole log is $log"
  exit 1
fi
grep -E 'INFO: (PASS|Installation of)|^  stalewood -V: |^  report of ' "$log"
echo "piuparts $(piuparts --version 2>/dev/null | awk '{ print $NF }') passes $(basename "$deb")" \
  "in a $distribution chroot from $mirror (${seconds}s)"
