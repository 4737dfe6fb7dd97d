#!/usr/bin/env bash
# Loads the bash completion on top of bash-completion and checks what it
# offers for a table of command lines, split into words the way bash splits
# them for a completion function (words break at spaces and around "=").
#
# The options it must offer are read from the tool's own usage text, so an
# option added to the tool and forgotten here fails the test.
#
# usage: bash_completion.sh <completion file> <stalewood binary>
set -u
export LC_ALL=C
completion=$(realpath "$1")
binary=$2

names=$("$binary" -h 2>&1 | sed -n 's/^  -\([^[:space:]]*\).*/\1/p')
if [[ -z $names ]]; then
  echo "FAIL: no option names in the usage text of $binary"
  exit 1
fi
# shellcheck disable=SC2086 # one name a word
all_single=$(printf -- '-%s\n' $names h help | sort | paste -sd ' ')
all_double=${all_single//-/--}

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck source=/dev/null
source "$completion" || exit 1

registered=$(complete -p stalewood 2>&1)
if [[ $registered != "complete -F _stalewood stalewood" ]]; then
  echo "FAIL: completion not registered for stalewood: $registered"
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/alpha" "$scratch/alps" "$scratch/beta"
touch "$scratch/alpine.txt"
cd "$scratch" || exit 1

# command line (cursor at its end) | expected offers, sorted
cases=(
  "stalewood |$all_single"
  "stalewood -|$all_single"
  "stalewood --|$all_double"
  "stalewood -st|-stale"
  "stalewood --ver|--version"
  "stalewood -a|-a -all"
  "stalewood -path al|alpha alps"
  "stalewood --path |alpha alps beta"
  "stalewood -path=al|alpha alps"
  "stalewood --path=|alpha alps beta"
  "stalewood -a -path al|alpha alps"
  "stalewood -s |"
  "stalewood -stale 3|"
  "stalewood --stale=|"
  "stalewood -s=1|"
  "stalewood -all=|"
  "stalewood -s 30 -pa|-path"
  "stalewood -path -s -|$all_single"
  "stalewood -path alpha --st|--stale"
  "stalewood -- -|"
  "stalewood extra -|"
  "stalewood - -|"
)

failures=0
for case in "${cases[@]}"; do
  line=${case%%|*}
  expected=${case#*|}

  spaced=${line//=/ = }
  read -ra COMP_WORDS <<<"$spaced"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _stalewood stalewood "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd ' ')

  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' offered [$got], expected [$expected]"
    failures=$((failures + 1))
  fi
done

((failures == 0)) && echo "all ${#cases[@]} command lines complete as expected"
((failures == 0))
