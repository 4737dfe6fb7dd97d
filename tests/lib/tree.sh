# shellcheck shell=bash
# Sourced by the checks of what is installed (the packaging checks, the man
# page's FILES, the completions' tree): the installed tree of each package kind,
# as packaging/installed-tree.txt declares it, and a check that a tree on disk
# is exactly that.
#
#   tree_entries KIND        "path how from" of every file of KIND, by path;
#                            with tree_built=no, none of the notices a
#                            build with the static tool makes (how "built")
#   tree_paths KIND          the paths alone
#   tree_marked KIND MARK    the paths the table marks KIND:MARK (rpm:doc)
#   check_tree ROOT KIND SOURCE
#       ROOT holds exactly the files and links of KIND, each file a copy of
#       its source in SOURCE (a gzip one that source compressed, with no
#       name or time stamp of its own), each link to its target, the
#       program executable; every fault is reported with fail().
#   check_modes LISTING KIND PREFIX [OWNER]
#       a package's LISTING, a line "mode owner path" each, holds nothing
#       outside PREFIX (save the directories above it); each directory is
#       drwxr-xr-x, the program of KIND -rwxr-xr-x, every other file
#       -rw-r--r--, and everything is owned by OWNER when that is given.
#   check_stripped TOOL
#       the program as the packages ship it: no symbol table, no .comment.
#
# fail comes from lib.sh, which the caller sourced first.

tree_file=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../packaging/installed-tree.txt")

tree_entries() { # kind
  awk -v kind="$1" -v built="${tree_built-yes}" '/^#/ || NF < 4 || (built == "no" && $2 == "built") { next }
    { for (i = 4; i <= NF; i++) { sub(/:.*/, "", $i); if ($i == kind) { print $1, $2, $3; next } } }' \
    "$tree_file" | LC_ALL=C sort
}

tree_paths() { # kind
  tree_entries "$1" | cut -d ' ' -f 1
}

tree_marked() { # kind mark
  awk -v kind="$1:$2" '/^#/ || NF < 4 { next } { for (i = 4; i <= NF; i++) if ($i == kind) print $1 }' \
    "$tree_file" | LC_ALL=C sort
}

check_tree() { # root kind source
  local root=$1 kind=$2 source=$3 path how from header
  diff -u --label "$kind in $(basename "$tree_file")" --label "$root" <(tree_paths "$kind") \
    <(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) ||
    fail "the files in $root differ from the $kind tree"
  while read -r path how from; do
    [[ -e $root/$path || -L $root/$path ]] || continue
    case $how in
    program)
      [[ -f $root/$path && ! -L $root/$path && -x $root/$path ]] || fail "$path is not an executable file"
      ;;
    file)
      if [[ -L $root/$path ]] || ! cmp -s "$source/$from" "$root/$path"; then
        fail "$path is not a copy of $from"
      fi
      ;;
    gzip)
      cmp -s <(gzip -dc "$root/$path" 2>/dev/null) "$source/$from" || fail "$path is not $from compressed"
      header=$(od -An -tx1 -N8 "$root/$path" | tr -d ' \n')
      [[ $header == 1f8b0800000000* ]] || fail "$path carries a name or time stamp (gzip header $header)"
      ;;
    built)
      # What the build made (packaging/notices.cmake): packaging/sbom.sh reads it.
      [[ -f $root/$path && ! -L $root/$path && -s $root/$path ]] || fail "$path is not a file the build made"
      ;;
    link)
      [[ -L $root/$path && $(readlink "$root/$path") == "$from" ]] || fail "$path is not a link to $from"
      ;;
    *) fail "$(basename "$tree_file"): $path: no way to install \"$how\"" ;;
    esac
  done < <(tree_entries "$kind")
}

check_modes() { # listing kind prefix [owner]
  local programs
  programs=$(tree_entries "$2" | awk '$2 == "program" { print $1 }')
  awk -v prefix="$3" -v owner="${4-}" -v programs="$programs" '
    BEGIN { n = split(programs, name, "\n"); for (i = 1; i <= n; i++) program[prefix name[i]] = 1 }
    owner != "" && $2 != owner { print "FAIL: not owned by " owner ": " $0; bad = 1 }
    index($3, prefix) != 1 && !($1 ~ /^d/ && index(prefix, $3) == 1) { print "FAIL: outside " prefix ": " $0; bad = 1 }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: directory mode: " $0; bad = 1 }
    $1 ~ /^-/ && ($3 in program) && $1 != "-rwxr-xr-x" { print "FAIL: program mode: " $0; bad = 1 }
    $1 ~ /^-/ && !($3 in program) && $1 != "-rw-r--r--" { print "FAIL: file mode: " $0; bad = 1 }
    END { exit bad }' <<<"$1" || failures=$((failures + 1))
}

check_stripped() { # tool
  readelf -SW "$1" | grep -q ' \.symtab ' && fail "the tool is not stripped"
  readelf -SW "$1" | grep -q ' \.comment ' && fail "the tool has a .comment section"
}
