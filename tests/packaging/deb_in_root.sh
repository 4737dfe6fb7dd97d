#!/usr/bin/env bash
# After the .deb is installed, "git stalewood" is a Git command with its man
# page (git_command/git_command.sh), or bash, fish or zsh complete stalewood
# and "git stalewood" with nothing set up but what Debian sets up
# (completions/: bash_completion.sh, fish_completion.sh; for zsh, a fresh
# interactive zsh with compinit and Debian's default fpath, zsh_in_root.sh):
# the package is unpacked into a root-like tree, whose /usr lib/in_root.sh
# lays over the system's.
#
# usage: deb_in_root.sh <deb> <version> git|bash|fish|zsh
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
deb=$1
version=$2
check=$3
tests=$(realpath "$(dirname "$0")/..")

root=$scratch/root
in_root=(bash "$tests/lib/in_root.sh" "$root" /usr)
case $check in
git) command=("${in_root[@]}" bash "$tests/git_command/git_command.sh" "$version") ;;
bash) command=("${in_root[@]}" bash "$tests/completions/bash_completion.sh" --installed /usr/bin/stalewood) ;;
fish) command=("${in_root[@]}" env -u XDG_DATA_DIRS bash "$tests/completions/fish_completion.sh" --installed /usr/bin/stalewood) ;;
zsh)
  command=(bash "$tests/completions/zsh_in_root.sh" "$root" /usr /usr/share/zsh/vendor-completions
    "$root/usr/bin/stalewood")
  ;;
*)
  echo "usage: deb_in_root.sh <deb> <version> git|bash|fish|zsh" >&2
  exit 2
  ;;
esac
step dpkg-deb --extract "$deb" "$root"
"${command[@]}"
