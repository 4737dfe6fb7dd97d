#!/usr/bin/env zsh
# Loads the zsh completion through compinit in an interactive zsh on a
# pseudo-terminal and checks what it offers for a table of command lines,
# for stalewood and for "git stalewood" (zsh's git completion calls
# _git-stalewood, which must lie beside _stalewood).
# Inside that shell, compadd is wrapped so that every word the completion
# system adds is also written to a file, and Tab runs a widget that completes
# and then leaves a marker file, which this script waits for.
#
# The options it must offer are read from the tool's own usage text, so an
# option added to the tool and forgotten here fails the test.
#
# With --default-fpath, the shell is started the way a user's is: an
# interactive zsh that reads the system's start-up files and a ~/.zshrc that
# runs compinit, with the fpath zsh has by default, no directory added. The
# script then also checks that the directory is in that fpath and that
# compinit took _stalewood from it. deb_in_root.sh and
# installed_completion.sh run it so, with the package laid over the system,
# where git-stalewood is on PATH; otherwise a link to <stalewood binary> is.
#
# usage: zsh_completion.zsh [--default-fpath] <directory holding _stalewood> <stalewood binary>
emulate -R zsh
setopt err_return no_unset
export LC_ALL=C
zmodload zsh/zpty

integer default_fpath=0
if [[ ${1-} == --default-fpath ]]; then
  default_fpath=1
  shift
fi
compdir=${1:A}
binary=$2
[[ -f $compdir/_stalewood ]] || { print -u2 "no _stalewood in $compdir"; exit 1 }
[[ -f $compdir/_git-stalewood ]] || { print "FAIL: no _git-stalewood in $compdir"; exit 1 }

names=(${(f)"$(bash ${0:A:h}/../lib/option_names.sh $binary)"})
(( $#names > 2 )) || { print "FAIL: no option names from the usage text of $binary"; exit 1 }
double=(--$^names)
all=(-$^names $double)
all_options=${(j: :)${(o)all}}
all_double=${(j: :)${(o)double}}

scratch=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $scratch' EXIT
mkdir $scratch/tree $scratch/tree/alpha $scratch/tree/alps $scratch/tree/beta
touch $scratch/tree/alpine.txt

# git lists git-stalewood among its commands when it is on PATH.
shell_path=$PATH
if (( ! default_fpath )); then
  mkdir $scratch/bin
  ln -s ${binary:A} $scratch/bin/git-stalewood
  shell_path=$scratch/bin:$PATH
fi

if (( default_fpath )); then
  # What a user's ~/.zshrc has (Debian's recommended one, for instance).
  print -r -- 'autoload -Uz compinit && compinit' >$scratch/.zshrc
  shell=(zsh -i)
else
  print -r -- "fpath=(${(q)compdir} \$fpath)" >$scratch/fpath.zsh
  print -r -- 'autoload -Uz compinit && compinit -u -D' >>$scratch/fpath.zsh
  shell=(zsh -f -i)
fi

cat >$scratch/setup.zsh <<SETUP
cd ${(q)scratch}/tree
[[ -f ${(q)scratch}/fpath.zsh ]] && source ${(q)scratch}/fpath.zsh
print -rl -- \$fpath >|${(q)scratch}/fpath
print -r -- \${_comps[stalewood]-} \${_comps[git-stalewood]-} >|${(q)scratch}/bound
print -rl -- \${^fpath}/_stalewood(N) >|${(q)scratch}/found
print -rl -- \${^fpath}/_git-stalewood(N) >|${(q)scratch}/found-git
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

zpty shell env -i HOME=$scratch TERM=dumb PATH=$shell_path $shell
zpty -w shell "source ${(q)scratch}/setup.zsh"
await_marker

integer failures=0
if (( default_fpath )); then
  fpath_dirs=(${(f)"$(<$scratch/fpath)"})
  (( $fpath_dirs[(Ie)$compdir] )) || {
    print -r -- "FAIL: $compdir is not in zsh's default fpath: $fpath_dirs"
    failures+=1
  }
fi
bound=$(<$scratch/bound)
[[ $bound == "_stalewood _git-stalewood" ]] || {
  print -r -- "FAIL: compinit bound stalewood and git-stalewood to [$bound], not _stalewood and _git-stalewood"
  failures+=1
}
found=(${(f)"$(<$scratch/found)"})
[[ ${found[1]-} == $compdir/_stalewood ]] || {
  print -r -- "FAIL: the first _stalewood on fpath is [${found[1]-}], not $compdir/_stalewood"
  failures+=1
}
found=(${(f)"$(<$scratch/found-git)"})
[[ ${found[1]-} == $compdir/_git-stalewood ]] || {
  print -r -- "FAIL: the first _git-stalewood on fpath is [${found[1]-}], not $compdir/_git-stalewood"
  failures+=1
}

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
  "git stalewood |$all_options"
  "git stalewood --|$all_double"
  "git stalewood -st|-stale"
  "git stalewood -path al|alpha alps"
  "git stalewood --path=b|beta"
  "git stalewood -s |"
  "git stalewood -s 30 -pa|-path"
  "git stalewood -- -|"
  "git -C . stalewood --ver|--version"
  "git stale|stalewood"
  "git-stalewood -st|-stale"
)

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
