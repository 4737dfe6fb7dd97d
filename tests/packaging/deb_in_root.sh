#!/usr/bin/env bash
# After the .deb is installed, "git stalewood" is a Git command with its man
# page (git_command.sh), or bash or fish complete stalewood and
# "git stalewood" with nothing set up but what Debian sets up
# (bash_completion.sh, fish_completion.sh): the package is unpacked into a
# root-like tree, whose /usr in_root.sh lays over the system's.
#
# usage: deb_in_root.sh <deb> <packaging dir> <version> git|bash|fish
set -u
deb=$1
packaging=$(realpath "$2")
version=$3
check=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --extract "$deb" "$scratch/root" || { echo "FAIL: dpkg-deb --extract $deb"; exit 1; }
case $check in
git) command=(bash "$packaging/git_command.sh" "$version") ;;
bash) command=(bash "$packaging/bash_completion.sh" --installed /usr/bin/stalewood) ;;
fish) command=(env -u XDG_DATA_DIRS bash "$packaging/fish_completion.sh" --installed /usr/bin/stalewood) ;;
*)
  echo "usage: deb_in_root.sh <deb> <packaging dir> <version> git|bash|fish" >&2
  exit 2
  ;;
esac
bash "$packaging/in_root.sh" "$scratch/root" /usr "${command[@]}"
