#!/bin/sh
# Installs a stalewood package in the system this runs in (a fresh
# container or chroot, as root) the way a user of that system does, with its
# own client, and checks what the user gets:
#
#   - git is not there before and comes in as the package's dependency;
#   - stalewood and "git stalewood" print, on sample_repo.sh's repository
#     made with today's clock, the golden report below, colours included;
#   - man finds both man pages, and bash-completion, zsh and fish each find
#     the package's completions where that system looks for them (each
#     shell the system's archive has is installed first to ask it);
#   - removing the package with the same client leaves none of its files.
#
# usage: install_test.sh PACKAGE          .deb (apt-get), .rpm (dnf or zypper),
#                                         .pkg.tar.zst (pacman), or the
#                                         portable .tar.gz, unpacked into
#                                         /usr/local (git from the system's client)
#        install_test.sh --repository URL the published repositories at URL,
#                                         added as the README says
#
# POSIX sh with the system's own tools only: it runs in Alpine, minimal
# Debian and every other family's images before anything is added.
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1-}" = --repository ]; then
  url=${2%/}
  kind=repository
  what=$url
else
  package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  what=$(basename "$package")
  case $package in
  *.deb) kind=deb ;;
  *.rpm) kind=rpm ;;
  *.pkg.tar.zst) kind=arch ;;
  *.tar.gz) kind=archive ;;
  *) echo "usage: install_test.sh PACKAGE | --repository URL" >&2 && exit 2 ;;
  esac
fi

# The system's client, and the trims of container images undone, so that
# the system is as its users have it: Ubuntu's image drops man pages and
# documentation from every .deb, Fedora's, Rocky's and Amazon Linux's dnf
# (tsflags=nodocs) and openSUSE's zypper (rpm.install.excludedocs) from
# every RPM, Arch's pacman (NoExtract) from every package.
if command -v apt-get >/dev/null; then
  client=apt
  rm -f /etc/dpkg/dpkg.cfg.d/excludes
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
elif command -v dnf >/dev/null; then
  client=dnf
elif command -v zypper >/dev/null; then
  client=zypper
  # libzypp reads /etc/zypp/zypp.conf where the image has one, else the
  # vendor's /usr/etc/zypp/zypp.conf (Tumbleweed's image has only that),
  # and from libzypp 17.38 on the drop-ins of /etc/zypp/zypp.conf.d/ after
  # either, the last by name winning: the setting goes into /etc's file
  # where there is one, and into a drop-in named to sort last.
  if [ -f /etc/zypp/zypp.conf ]; then
    sed -i 's/^ *rpm\.install\.excludedocs *=.*/rpm.install.excludedocs = no/' /etc/zypp/zypp.conf
  fi
  mkdir -p /etc/zypp/zypp.conf.d
  printf '[main]\nrpm.install.excludedocs = no\n' >/etc/zypp/zypp.conf.d/zzz-install-test.conf
  zypper --quiet --non-interactive refresh
elif command -v pacman >/dev/null; then
  client=pacman
  sed -i '/^NoExtract/d' /etc/pacman.conf
  pacman -Syu --noconfirm --quiet >/dev/null
elif command -v apk >/dev/null; then
  client=apk
  apk update --quiet
else
  echo "FAIL: no package client known here" && exit 1
fi
# system_install PACKAGE...: from the system's archive.
system_install() {
  case $client in
  apt) apt-get install -y -qq --no-install-recommends "$@" ;;
  dnf) dnf install -y -q --setopt=tsflags= "$@" ;;
  zypper) zypper --quiet --non-interactive install --no-recommends "$@" ;;
  pacman) pacman -S --noconfirm --needed --quiet "$@" ;;
  apk) apk add --quiet "$@" ;;
  esac
}

# cmp and diff, which the report's check below uses: the Arch Linux, Rocky
# Linux 9 and openSUSE images have neither (diffutils), where Debian's
# Essential set and Alpine's busybox have both.
if ! command -v cmp >/dev/null || ! command -v diff >/dev/null; then
  system_install diffutils >"$work/log" 2>&1 || { cat "$work/log"; echo "FAIL: diffutils, for cmp and diff" && exit 1; }
fi

# What asks where the man pages and completions are: each one the system's
# archive has (Rocky Linux and Amazon Linux have no fish, only EPEL does).
for tool in man bash-completion zsh fish; do
  name=$tool
  case $client:$tool in
  apk:man) name=mandoc ;;
  *:man) name=man-db ;;
  esac
  system_install "$name" >"$work/log" 2>&1 || echo "NOTE: $name is not in this system's archive: not checked"
done
if command -v git >/dev/null; then
  echo "FAIL: git is here before the package: its dependency is not proved" && exit 1
fi

# The install, as the README has users do it (the client's output shown
# when it fails).
install_package() {
  case $kind in
  deb) apt-get install -y -qq "$package" ;;
  rpm)
    case $client in
    dnf) dnf install -y -q --setopt=tsflags= "$package" ;;
    # The local file is not signed: the repository's copy is.
    zypper) zypper --quiet --non-interactive install --allow-unsigned-rpm "$package" ;;
    esac
    ;;
  arch) pacman -U --noconfirm --quiet "$package" ;;
  archive)
    system_install git && mkdir -p /usr/local &&
      tar -xzf "$package" -C /usr/local --strip-components=1
    ;;
  esac
}
if [ $kind = repository ]; then
  . "$here/install_repository.sh"
elif ! install_package >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: the install of $what" && exit 1
fi

# The package's files, as its client lists them (the archive: as tar does).
case $kind:$client in
archive:*) tar -tzf "$package" | sed 's|^[^/]*/|/usr/local/|; /\/$/d' >"$work/listed" ;;
*:apt) dpkg -L stalewood >"$work/listed" ;;
*:dnf | *:zypper) rpm -ql stalewood >"$work/listed" ;;
*:pacman) pacman -Qlq stalewood >"$work/listed" ;;
esac
: >"$work/files"
while read -r path; do
  if [ -L "$path" ] || [ -f "$path" ]; then echo "$path" >>"$work/files"; fi
done <"$work/listed"
[ -s "$work/files" ] || fail "the client lists no file of the package"
command -v git >/dev/null || fail "git did not come in with the package"

# The report, worked out by hand for sample_repo.sh's repository: ages in
# Git's wording (47 days are 7 weeks, 130 are 4 months), days over 30
# yellow and over 90 red on the branch and the days, the wide names taking
# two columns a character, the bidirectional control escaped.
e=$(printf '\033')
cat >"$work/golden" <<EOF
Branch                   Last Commit    Author        Days Stale
------                   -----------    ------        ----------
$e[33m experiment/new-parser$e[0m   7 weeks ago    Priya Nair    $e[33m47$e[0m
 feature/旧-export       5 days ago     陈静          5
 fix-\\u202etxt.exe       12 days ago    Jonas Weber   12
*main                    2 days ago     Mina Okafor   2
$e[31m release/1.x$e[0m             4 months ago   Tomas Reyes   $e[31m130$e[0m

* = current branch
EOF
sh "$here/sample_repo.sh" "$work/repo" "$(date +%s)" >"$work/log" 2>&1 || { cat "$work/log"; fail "sample_repo.sh"; }
for command in stalewood "git stalewood"; do
  # shellcheck disable=SC2086 # the command, a word each
  $command -path "$work/repo" >"$work/report" 2>&1 || fail "$command: status $?"
  if ! cmp -s "$work/golden" "$work/report"; then
    fail "$command: the report (>) is not the golden one (<):"
    diff "$work/golden" "$work/report" | sed 's/\x1b/\\e/g'
  fi
done

# found WHAT PATH: PATH, where the system looks, is one of the package's.
found() {
  if [ -z "$2" ]; then
    fail "$1: not found where this system looks"
  elif ! grep -qx "$(realpath "$2")" "$work/real"; then
    fail "$1: found $2, which is not the package's"
  else
    echo "$1: $2"
  fi
}
while read -r path; do realpath "$path" || true; done <"$work/files" >"$work/real"
if command -v man >/dev/null; then
  for page in stalewood git-stalewood; do found "man $page" "$(man -w "$page" 2>/dev/null | head -n 1)"; done
fi
completions=/usr/share/bash-completion/bash_completion
if [ -f $completions ]; then
  for name in stalewood git-stalewood; do
    # bash-completion loads a command's completion from the first directory
    # of its search path that has it; tracing the load shows the file.
    where=$(bash -c ". $completions; set -x; __load_completion $name" 2>&1 |
      sed -nE "s/^\++ *(\.|source) ([^ ]*\/$name)( .*)?\$/\2/p" | head -n 1)
    found "bash completion of $name" "$where"
  done
fi
if command -v zsh >/dev/null; then
  for name in _stalewood _git-stalewood; do
    found "zsh completion $name" "$(zsh -c "print -rl -- \$^fpath/$name(N)" | head -n 1)"
  done
fi
if command -v fish >/dev/null; then
  found "fish completion of stalewood" "$(fish -c 'for d in $fish_complete_path; test -f $d/stalewood.fish; and echo $d/stalewood.fish; end' | head -n 1)"
  # And fish completes with it: the options come from the package's file.
  fish -c 'complete -C "stalewood -p"' | grep -q '^-path' || fail "fish does not complete stalewood -p"
fi

# The removal, with the same client; then no file of the package is left.
case $kind:$client in
archive:*) while read -r path; do rm -f "$path"; done <"$work/files" ;;
*:apt) apt-get remove --purge -y -qq stalewood ;;
*:dnf) dnf remove -y -q stalewood ;;
*:zypper) zypper --quiet --non-interactive remove stalewood ;;
*:pacman) pacman -R --noconfirm stalewood ;;
esac >"$work/log" 2>&1 || { cat "$work/log"; fail "the removal"; }
while read -r path; do
  if [ -L "$path" ] || [ -e "$path" ]; then fail "left after the removal: $path"; fi
done <"$work/files"

if [ "$failures" = 0 ]; then
  echo "$what: installed with $client, its report and completions right, removed without a trace ($(wc -l <"$work/files") files)"
fi
[ "$failures" = 0 ]
