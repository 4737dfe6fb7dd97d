#!/usr/bin/env bash
# The completions that cmake --install puts under a prefix load where they
# land:
#   bash  bash-completion finds share/bash-completion/completions/stalewood
#         and git-stalewood when <prefix>/share is in XDG_DATA_DIRS, as
#         doc/install.md says; and, installed with the prefix /usr/local, bash
#         completes stalewood and "git stalewood" with bash-completion alone
#         (bash_completion.sh, with lib/in_root.sh laying the staged tree over
#         the system).
#   zsh   compinit binds _stalewood from <prefix>/share/zsh/site-functions
#         once that is on fpath, as doc/install.md says; and, installed with the
#         prefix /usr/local, a fresh zsh finds it with its default fpath
#         (zsh_in_root.sh lays the staged tree over the system).
#   fish  fish completes both forms when <prefix>/share is in XDG_DATA_DIRS,
#         as doc/install.md says, for any prefix and for /usr/local
#         (fish_completion.sh).
# The Git command is checked so by git_command/installed_git_command.sh.
#
# usage: installed_completion.sh bash|zsh|fish <cmake> <build dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
export LC_ALL=C.UTF-8
shell=$1
cmake=$2
build=$3
here=$(realpath "$(dirname "$0")")
install() { # prefix, then environment assignments
  local prefix=$1
  shift
  step env "$@" "$cmake" --install "$build" --prefix "$prefix"
}
prefix=$scratch/prefix
install "$prefix"

case $shell in
bash)
  loaded=$(XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$scratch/none bash -c '
    source /usr/share/bash-completion/bash_completion && __load_completion stalewood && complete -p stalewood' 2>&1)
  [[ $loaded == "complete -F _stalewood stalewood" ]] ||
    fail "bash-completion does not load the installed completion: $loaded"
  loaded=$(XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$scratch/none bash -c '
    source /usr/share/bash-completion/bash_completion && __load_completion git-stalewood && declare -F _git_stalewood' 2>&1)
  [[ $loaded == _git_stalewood ]] ||
    fail "bash-completion does not load _git_stalewood from the installed git-stalewood: $loaded"

  install /usr/local DESTDIR="$scratch/stage"
  bash "$here/../lib/in_root.sh" "$scratch/stage" /usr/local \
    bash "$here/bash_completion.sh" --installed /usr/local/bin/stalewood
  status=$?
  ((status == 77)) && exit 77
  ((status == 0)) || fail "bash-completion alone, after cmake --install --prefix /usr/local"
  ;;
zsh)
  bound=$(HOME=$scratch zsh -fc "fpath=('$prefix/share/zsh/site-functions' \$fpath)
    autoload -Uz compinit && compinit -u -D && print -r -- \$_comps[stalewood]" 2>&1)
  [[ $bound == _stalewood ]] || fail "compinit does not bind the installed _stalewood: $bound"

  install /usr/local DESTDIR="$scratch/stage"
  bash "$here/zsh_in_root.sh" "$scratch/stage" /usr/local /usr/local/share/zsh/site-functions \
    "$scratch/stage/usr/local/bin/stalewood"
  status=$?
  ((status == 77)) && exit 77
  ((status == 0)) || fail "zsh with its default fpath, after cmake --install --prefix /usr/local"
  ;;
fish)
  PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share \
    bash "$here/fish_completion.sh" --installed "$prefix/bin/stalewood" ||
    fail "fish with XDG_DATA_DIRS=$prefix/share"

  # fish searches /usr/local/share only when it is in XDG_DATA_DIRS, as it is
  # where that is set to the XDG base directories' default.
  install /usr/local DESTDIR="$scratch/stage"
  bash "$here/../lib/in_root.sh" "$scratch/stage" /usr/local env XDG_DATA_DIRS=/usr/local/share:/usr/share \
    bash "$here/fish_completion.sh" --installed /usr/local/bin/stalewood
  status=$?
  ((status == 77)) && exit 77
  ((status == 0)) || fail "fish with XDG_DATA_DIRS=/usr/local/share:/usr/share, after cmake --install --prefix /usr/local"
  ;;
*)
  echo "usage: installed_completion.sh bash|zsh|fish <cmake> <build dir>" >&2
  exit 2
  ;;
esac

finish "the installed $shell files work"
