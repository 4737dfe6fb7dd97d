#!/bin/bash
# Run inside a terminal (tmux, by e2e_repo_test.cpp): for each line of the
# file $1, the screen columns where its cells after the first start, found
# by writing the line up to each cell and asking the terminal where its
# cursor is (ESC [ 6 n). A cell starts after a run of three spaces or more.
# Writes the columns of each line, a line each, to $2, whole when done.
exec </dev/tty
stty raw -echo
while IFS= read -r line <&3; do
  columns=()
  rest=$line
  prefix=
  while [[ $rest =~ ^([^ ]|\ {1,2}[^ ])*\ {3,} ]]; do
    prefix+=${BASH_REMATCH[0]}
    rest=${rest:${#BASH_REMATCH[0]}}
    printf '\r\033[2K%s\033[6n' "$prefix"
    # The answer, ESC [ row ; column R, read up to its R.
    # shellcheck disable=SC2034 # -d's argument is no variable
    IFS= read -r -d R reply
    columns+=("$((${reply##*;} - 1))")
  done
  echo "${columns[*]}" >>"$2.part"
done 3<"$1"
mv "$2.part" "$2"
