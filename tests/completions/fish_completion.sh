#!/usr/bin/env bash
# Checks what fish offers for a table of command lines, for stalewood,
# git-stalewood and "git stalewood", through fish's own completion engine
# (complete -C, what Tab runs) in a fish started as a user's is: its
# completions found on fish_complete_path, its start-up snippets read from
# the vendor_conf.d directories.
#
# With a source tree, fish finds the files of the tool's tree
# (completion_setup.sh) through XDG_DATA_DIRS; with --installed, fish finds
# the installed files by itself, XDG_DATA_DIRS being left as the caller has
# it (deb_in_root.sh and installed_completion.sh run it so, with the package
# laid over the system).
#
# fish's git completion offers a few options of its own for every Git command
# (-h and --help, which Git answers itself): under "git stalewood", an option
# that fish also offers for a Git command of no completion, git-nosuch, is
# allowed besides the expected ones.
#
# usage: fish_completion.sh <source dir>|--installed <stalewood binary>
# shellcheck source=../lib/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"
export LC_ALL=C.UTF-8
# shellcheck source=completion_setup.sh
. "$(dirname "${BASH_SOURCE[0]}")/completion_setup.sh"
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
# fish loads the completion of a command it finds, on PATH.
[[ -v prefix ]] && export XDG_DATA_DIRS=$prefix/share

# The words fish offers for each command line, sorted, a line each, without
# their descriptions; one fish for all the lines, each set ending in "--".
offers_for() {
  printf '%s\n' "$@" >"$scratch/lines"
  fish -c '
    while read -l line
      complete -C"$line" | string replace -r "\t.*" ""
      printf "%s\n" --
    end' <"$scratch/lines" 2>&1
}

# command line after "stalewood" (cursor at its end) | expected offers, sorted
cases=(
  " -|$all_single $all_double"
  " --|$all_double"
  " -st|-stale"
  " --ver|--version"
  " -a|-a -all"
  " -path al|alpha/ alps/"
  " --path |alpha/ alps/ beta/"
  " -path=al|-path=alpha/ -path=alps/"
  " --path=b|--path=beta/"
  " |"
  " -s |"
  " --stale=|"
  " -s 30 -pa|-path"
  " -path -s -st|-stale"
  " -path alpha --st|--stale"
  " --path alpha -|$all_single $all_double"
  " --stale 5 -|$all_single $all_double"
  " -- -|"
  " extra -|"
)

lines=()
for case in "${cases[@]}"; do
  rest=${case%%|*}
  lines+=("stalewood$rest" "git-stalewood$rest" "git stalewood$rest" "git nosuch$rest")
done
lines+=("git -C . stalewood --ver" "git stale")

mapfile -t output < <(offers_for "${lines[@]}")
declare -A offered
index=0
current=
for line in "${output[@]}"; do
  if [[ $line == -- ]]; then
    offered[${lines[index]}]=$(sort -u <<<"$current" | sed '/^$/d' | paste -sd ' ')
    current=
    index=$((index + 1))
  else
    current+=$line$'\n'
  fi
done
if ((index != ${#lines[@]})); then
  echo "FAIL: fish answered for $index of ${#lines[@]} command lines:"
  printf '%s\n' "${output[@]}"
  exit 1
fi

check() { # command line, expected offers, offers also allowed
  local got=${offered[$1]} word extra=()
  for word in $got; do
    [[ " $2 " == *" $word "* ]] && continue
    [[ $word == -* && " ${3-} " == *" $word "* ]] && continue
    extra+=("$word")
  done
  for word in $2; do
    [[ " $got " == *" $word "* ]] || extra+=("(missing $word)")
  done
  ((${#extra[@]} == 0)) || fail "'$1' offered [$got], expected [$2]: ${extra[*]}"
}
for case in "${cases[@]}"; do
  rest=${case%%|*}
  expected=${case#*|}
  check "stalewood$rest" "$expected"
  check "git-stalewood$rest" "$expected"
  check "git stalewood$rest" "$expected" "${offered[git nosuch$rest]}"
done
check "git -C . stalewood --ver" "--version"
# Under "git stalewood", -h and --help are described as the tool's, not as
# fish's git completion describes them for every Git command.
described() { # the offers of "-h" and "--help" for a command line, with their descriptions
  fish -c 'complete -C"$argv[1]" | string match -r -- "^(-h|--help)\t.*"' "$1" 2>&1
}
[[ $(described "git stalewood -") == "$(described "stalewood -")" ]] ||
  fail "'git stalewood -' describes -h and --help as [$(described "git stalewood -")], not as stalewood does"
offered_commands=" ${offered[git stale]} "
[[ $offered_commands == *" stalewood "* ]] || fail "'git stale' does not offer stalewood:$offered_commands"

total=$((${#cases[@]} * 3 + 2))
finish "all $total command lines complete as expected in fish $(fish --version | sed 's/.* //')"
