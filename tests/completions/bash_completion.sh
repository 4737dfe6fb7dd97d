#!/usr/bin/env bash
# Checks what bash offers for a table of command lines, for stalewood and
# for "git stalewood", with bash-completion and Git's completion loaded the
# way Debian loads them: bash-completion first, every other completion the
# first time its command is completed (Git's loads the one named
# git-stalewood for "git stalewood").
#
# Each line is completed as bash does it: split into words at spaces and
# around "=", then handed to the completion function registered for its
# first word. Git's completion runs with -o nospace, so there each option
# offered must bring its own space.
#
# With a source tree, bash-completion finds the completions of the tool's
# tree (completion_setup.sh) as a user's own (BASH_COMPLETION_USER_DIR);
# with --installed, the installed completions are found where
# bash-completion looks by itself (deb_in_root.sh and
# installed_completion.sh run it so, with the package laid over the system).
#
# usage: bash_completion.sh <source dir>|--installed <stalewood binary>
# shellcheck source=../lib/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"
unset BASH_COMPLETION_USER_DIR XDG_DATA_HOME
# shellcheck source=completion_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/completion_setup.sh"
[[ -v prefix ]] && export BASH_COMPLETION_USER_DIR=$prefix/share/bash-completion

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || exit 1

# Completes a command line (cursor at its end) as bash does and sets offered
# to the words offered, sorted, each between brackets.
complete_line() {
  local line=$1
  local spaced=${line//=/ = }
  read -ra COMP_WORDS <<<"$spaced"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local command=${COMP_WORDS[0]} registration
  # A command completed for the first time gets bash-completion's loader
  # (its complete -D function), which loads the command's completion.
  if ! registration=$(complete -p "$command" 2>/dev/null); then
    _completion_loader "$command"
    registration=$(complete -p "$command" 2>/dev/null)
  fi
  local function=${registration#* -F }
  function=${function%% *}
  "$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  offered=
  ((${#COMPREPLY[@]})) && offered=$(printf '[%s]\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
}

# A list of words as complete_line prints it, with $2 after each option.
bracketed() {
  local word
  for word in $1; do
    [[ $word == -* ]] && word+=${2-}
    printf '[%s]\n' "$word"
  done | sort | paste -sd ' '
}

# command line after "stalewood" (cursor at its end) | expected offers, sorted
cases=(
  " |$all_single"
  " -|$all_single"
  " --|$all_double"
  " -st|-stale"
  " --ver|--version"
  " -a|-a -all"
  " -path al|alpha alps"
  " --path |alpha alps beta"
  " -path=al|alpha alps"
  " --path=|alpha alps beta"
  " -a -path al|alpha alps"
  " -s |"
  " -stale 3|"
  " --stale=|"
  " -s=1|"
  " -all=|"
  " -s 30 -pa|-path"
  " -path -s -|$all_single"
  " -path alpha --st|--stale"
  " -- -|"
  " extra -|"
  " - -|"
)

check() { # command line, expected offers in brackets
  complete_line "$1"
  [[ $offered == "$2" ]] || fail "'$1' offered [$offered], expected [$2]"
}
for case in "${cases[@]}"; do
  rest=${case%%|*}
  expected=${case#*|}
  check "stalewood$rest" "$(bracketed "$expected")"
  check "git-stalewood$rest" "$(bracketed "$expected")"
  check "git stalewood$rest" "$(bracketed "$expected" " ")"
done
check "git -C . stalewood -st" "[-stale ]"
check "git -c color.ui=never stalewood --path al" "[alpha] [alps]"

for command in stalewood git-stalewood; do
  registered=$(complete -p $command 2>&1)
  [[ $registered == "complete -F _stalewood $command" ]] ||
    fail "completion not registered for $command: $registered"
done

total=$((${#cases[@]} * 3 + 2))
finish "all $total command lines complete as expected"
