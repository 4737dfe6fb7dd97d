#!/usr/bin/env bash
# The completions that cmake --install puts under a prefix load where they
# land:
#   bash  bash-completion finds share/bash-completion/completions/stalewood
#         when <prefix>/share is in XDG_DATA_DIRS, as the README says.
#   zsh   compinit binds _stalewood from <prefix>/share/zsh/site-functions
#         once that is on fpath, as the README says; and, installed with the
#         prefix /usr/local, a fresh zsh finds it with its default fpath
#         (zsh_in_root.sh lays the staged tree over the system).
#
# usage: installed_completion.sh bash|zsh <cmake> <build dir> <packaging dir>
set -u
export LC_ALL=C.UTF-8
shell=$1
cmake=$2
build=$3
packaging=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
install() { # prefix, then environment assignments
  local prefix=$1
  shift
  if ! env "$@" "$cmake" --install "$build" --prefix "$prefix" >"$scratch/log" 2>&1; then
    cat "$scratch/log"
    echo "FAIL: install to $prefix"
    exit 1
  fi
}
prefix=$scratch/prefix
install "$prefix"

case $shell in
bash)
  loaded=$(XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$scratch/none bash -c '
    source /usr/share/bash-completion/bash_completion && __load_completion stalewood && complete -p stalewood' 2>&1)
  [[ $loaded == "complete -F _stalewood stalewood" ]] ||
    fail "bash-completion does not load the installed completion: $loaded"
  ;;
zsh)
  bound=$(HOME=$scratch zsh -fc "fpath=('$prefix/share/zsh/site-functions' \$fpath)
    autoload -Uz compinit && compinit -u -D && print -r -- \$_comps[stalewood]" 2>&1)
  [[ $bound == _stalewood ]] || fail "compinit does not bind the installed _stalewood: $bound"

  install /usr/local DESTDIR="$scratch/stage"
  bash "$packaging/zsh_in_root.sh" "$scratch/stage" /usr/local/share/zsh/site-functions \
    "$scratch/stage/usr/local/bin/stalewood" "$packaging"
  status=$?
  ((status == 77)) && exit 77
  ((status == 0)) || fail "zsh with its default fpath, after cmake --install --prefix /usr/local"
  ;;
*)
  echo "usage: installed_completion.sh bash|zsh <cmake> <build dir> <packaging dir>" >&2
  exit 2
  ;;
esac

((failures == 0)) && echo "the installed $shell completion loads"
((failures == 0))
