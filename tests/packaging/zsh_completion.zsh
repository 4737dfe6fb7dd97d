#!/usr/bin/env zsh
# Loads the zsh completion through compinit in an interactive zsh on a
# pseudo-terminal and checks what it offers for a table of command lines.
# Inside that shell, compadd is wrapped so that every word the completion
# system adds is also written to a file, and Tab runs a widget that completes
# and then leaves a marker file, which this script waits for.
#
# The options it must offer are read from the tool's own usage text, so an
# option added to the tool and forgotten here fails the test.
#
# usage: zsh_completion.zsh <directory holding _stalewood> <stalewood binary>
emulate -R zsh
setopt err_return no_unset
export LC_ALL=C
zmodload zsh/zpty

compdir=${1:A}
binary=$2
[[ -f $compdir/_stalewood ]] || { print -u2 "no _stalewood in $compdir"; exit 1 }

names=(${(f)"$("$binary" -h 2>&1 | sed -n 's/^  -\([^[:space:]]*\).*/\1/p')"} h help)
(( $#names > 2 )) || { print "FAIL: no option names in the usage text of $binary"; exit 1 }
double=(--$^names)
all=(-$^names $double)
all_options=${(j: :)${(o)all}}
all_double=${(j: :)${(o)double}}

scratch=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $scratch' EXIT
mkdir $scratch/tree $scratch/tree/alpha $scratch/tree/alps $scratch/tree/beta
touch $scratch/tree/alpine.txt

cat >$scratch/setup.zsh <<SETUP
cd ${(q)scratch}/tree
fpath=(${(q)compdir} \$fpath)
autoload -Uz compinit && compinit -u -D
bindkey -e
record() {
  # Calls that only test words (-O, -A, -D) are passed straight on.
  if [[ \${(j: :)@} == (|* )-[OAD]* ]]; then builtin compadd "\$@"; return; fi
  local -a words
  builtin compadd -O words "\$@"
  (( \$#words )) && print -rl -- \$words >>${(q)scratch}/offers
  builtin compadd "\$@"
}
functions[compadd]=\$functions[record]
complete-and-mark() {
  : >|${(q)scratch}/offers
  zle complete-word
  print >|${(q)scratch}/done
}
zle -N complete-and-mark
bindkey '^I' complete-and-mark
print >|${(q)scratch}/done
SETUP

# Waits for the marker file, reading the terminal meanwhile so that the
# shell never blocks on a full pseudo-terminal.
await_marker() {
  local tries junk
  for tries in {1..400}; do
    while zpty -r -t shell junk 2>/dev/null; do :; done
    [[ -e $scratch/done ]] && return 0
    sleep 0.05
  done
  print "FAIL: no answer from the shell within 20 seconds"
  exit 1
}

zpty shell env -i HOME=$scratch TERM=dumb PATH=$PATH zsh -f -i
zpty -w shell "source ${(q)scratch}/setup.zsh"
await_marker

# command line (cursor at its end) | expected offers, sorted
cases=(
  "stalewood |$all_options"
  "stalewood --|$all_double"
  "stalewood -st|-stale"
  "stalewood --ver|--version"
  "stalewood -path al|alpha alps"
  "stalewood --path |alpha alps beta"
  "stalewood -path=al|alpha alps"
  "stalewood --path=b|beta"
  "stalewood -s |"
  "stalewood -stale |"
  "stalewood --stale=|"
  "stalewood -a -a|"
  "stalewood -V --|--a --all --h --help --path --s --stale"
  "stalewood -s 30 -pa|-path"
  "stalewood -- -|"
  "stalewood extra -|"
)

integer failures=0
local case line expected got
for case in $cases; do
  line=${case%%|*}
  expected=${case#*|}
  rm -f $scratch/done
  zpty -w -n shell "$line"$'\t'
  await_marker
  got=${(j: :)${(ou)${(f)"$(<$scratch/offers)"}}}
  zpty -w -n shell $'\C-u'
  if [[ $got != $expected ]]; then
    print -r -- "FAIL: '$line' offered [$got], expected [$expected]"
    failures+=1
  fi
done

(( failures == 0 )) && print "all $#cases command lines complete as expected"
(( failures == 0 ))
