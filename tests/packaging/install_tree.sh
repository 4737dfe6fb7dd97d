#!/usr/bin/env bash
# cmake --install lays out exactly the expected tree under any prefix, honours
# DESTDIR, and what it installs works where it lands: the tool runs and man
# finds the page by name. installed_completion.sh checks that the shells find
# the completions, and that Git finds git-stalewood.
#
# usage: install_tree.sh <cmake> <build dir> <source dir> <file list>
set -u
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
cmake=$1
build=$2
source=$3
expected_files=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tree below a prefix, one path a line, sorted.
tree_below() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

# Staged install: nothing may land outside DESTDIR.
if ! DESTDIR=$scratch/stage "$cmake" --install "$build" --prefix /opt/stalewood >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  echo "FAIL: staged install"
  exit 1
fi
[[ $(cd "$scratch/stage" && find . -mindepth 1 -maxdepth 1) == ./opt ]] ||
  fail "DESTDIR install wrote outside DESTDIR/opt/stalewood"
diff -u "$expected_files" <(tree_below "$scratch/stage/opt/stalewood") ||
  fail "staged tree differs from $expected_files"

# Plain install under a prefix, then use what was installed.
prefix=$scratch/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  echo "FAIL: install to $prefix"
  exit 1
fi
diff -u "$expected_files" <(tree_below "$prefix") || fail "installed tree differs from $expected_files"

for pair in man/stalewood.1:share/man/man1/stalewood.1 \
  completions/stalewood.bash:share/bash-completion/completions/stalewood \
  completions/_stalewood:share/zsh/site-functions/_stalewood \
  completions/_git-stalewood:share/zsh/site-functions/_git-stalewood \
  completions/stalewood.fish:share/fish/vendor_completions.d/stalewood.fish \
  completions/git-stalewood.fish:share/fish/vendor_completions.d/git-stalewood.fish \
  completions/git-stalewood.conf.fish:share/fish/vendor_conf.d/git-stalewood.fish \
  README.md:share/doc/stalewood/README.md LICENSE:share/doc/stalewood/LICENSE; do
  cmp -s "$source/${pair%%:*}" "$prefix/${pair#*:}" || fail "$prefix/${pair#*:} is not a copy of ${pair%%:*}"
done
# The names Git looks for are links, beside what they name.
for pair in bin/git-stalewood:stalewood share/man/man1/git-stalewood.1:stalewood.1 \
  share/bash-completion/completions/git-stalewood:stalewood; do
  [[ -L $prefix/${pair%%:*} && $(readlink "$prefix/${pair%%:*}") == "${pair#*:}" ]] ||
    fail "${pair%%:*} is not a link to ${pair#*:}"
done

[[ -x $prefix/bin/stalewood ]] || fail "bin/stalewood is not executable"
if ! version=$("$prefix/bin/stalewood" -V 2>&1) || [[ $version != *"stalewood v"* ]]; then
  fail "installed bin/stalewood -V: $version"
fi

# A report from the installed tool on a real repository.
bash "$(dirname "$0")/report_check.sh" "$prefix/bin/stalewood" || fail "installed tool's report"

# man finds the page by name under the prefix's man directory.
page=$(MANPATH=$prefix/share/man man stalewood 2>&1) && [[ $page == *NAME*stalewood* ]] ||
  fail "man does not find stalewood under $prefix/share/man: $page"

((failures == 0)) && echo "installed tree is complete and usable"
((failures == 0))
