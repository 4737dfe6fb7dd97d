# shellcheck shell=bash disable=SC2034 # the variables are for the sourcing check
# Sourced by bash_completion.sh and fish_completion.sh after lib.sh, the
# setup they share:
#
#   all_single, all_double  every option of the tool, as -name and --name,
#                           sorted, read from its usage text (option_names.sh)
#                           so that an option added to the tool and forgotten
#                           in a completion fails the check;
#   HOME                    a directory in $scratch;
#   prefix                  with a source tree: the tool's tree as
#                           cmake --install lays it out (tree.sh), made of
#                           links to the source files and the binary, its
#                           bin/ first on PATH; a shell finds the completions
#                           there once pointed at it. With --installed, unset:
#                           the shell finds what is installed by itself;
#   the working directory   holds alpha/, alps/, beta/ and alpine.txt.
#
# usage (sourced): . completion_setup.sh <source dir>|--installed <stalewood binary>

source_dir=$1
binary=$2
helpers=$(dirname "${BASH_SOURCE[0]}")

names=$(bash "$helpers/../lib/option_names.sh" "$binary") || { echo "FAIL: see above"; exit 1; }
# shellcheck disable=SC2086 # one name a word
all_single=$(printf -- '-%s\n' $names | sort | paste -sd ' ')
all_double=${all_single//-/--}

# shellcheck disable=SC2154 # lib.sh's
export HOME=$scratch/home
mkdir -p "$HOME"

unset prefix
if [[ $source_dir != --installed ]]; then
  # shellcheck source=../lib/tree.sh
  . "$helpers/../lib/tree.sh"
  source_dir=$(realpath "$source_dir")
  prefix=$scratch/prefix
  while read -r path how from; do
    mkdir -p "$(dirname "$prefix/$path")"
    case $how in
    program) ln -s "$(realpath "$binary")" "$prefix/$path" ;;
    file) ln -s "$source_dir/$from" "$prefix/$path" ;;
    link) ln -s "$from" "$prefix/$path" ;;
    esac
  done < <(tree_entries tool)
  export PATH=$prefix/bin:$PATH
fi

mkdir -p "$scratch/tree/alpha" "$scratch/tree/alps" "$scratch/tree/beta"
touch "$scratch/tree/alpine.txt"
cd "$scratch/tree" || exit 1
