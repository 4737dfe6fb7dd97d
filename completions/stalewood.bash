# bash completion for stalewood and "git stalewood"         -*- shell-script -*-
#
# Installed as share/bash-completion/completions/stalewood, where
# bash-completion finds it the first time "stalewood" is completed, and as
# share/bash-completion/completions/git-stalewood (a link to the same file),
# which Git's own completion loads the first time "git stalewood" is
# completed, to call _git_stalewood.
#
# Every option takes one dash or two; -path, -stale and -s take a value
# attached with "=" or as the next argument. Option parsing stops at "--" and
# at the first argument that is not an option, and the tool ignores the rest,
# so nothing is offered after that point.

# Completes the word under the cursor, words[cword], given that the tool's
# arguments begin at words[$1]. Works on the cur, words and cword of the
# caller, split so that "--path=dir" is one word, and appends $2 to each
# option it offers.
__stalewood_complete()
{
    local first=$1 suffix=$2

    # Walk the words before the cursor as the tool's parser would.
    local i word name expects_value=
    for ((i = first; i < cword; i++)); do
        word=${words[i]}
        if [[ $expects_value ]]; then
            expects_value=
            continue
        fi
        [[ $word == -?* && $word != -- ]] || return 0
        name=${word#-}
        name=${name#-}
        case $name in
            path | stale | s) expects_value=$name ;;
        esac
    done

    local cur=$cur
    if [[ ! $expects_value && $cur == -?*=* ]]; then
        name=${cur%%=*}
        name=${name#-}
        name=${name#-}
        case $name in
            path | stale | s) expects_value=$name ;;
            *) return 0 ;;  # the other options take no value worth offering
        esac
        cur=${cur#*=}
    fi

    case $expects_value in
        path)
            _filedir -d
            return 0
            ;;
        stale | s)
            return 0  # a number of days
            ;;
    esac

    if [[ $cur == -* || ! $cur ]]; then
        local options="-V -a -all -h -help -path -s -stale -version"
        if [[ $cur == --* ]]; then
            options=${options//-/--}
        fi
        mapfile -t COMPREPLY < <(compgen -W "$options" -S "$suffix" -- "$cur")
    fi
}

_stalewood()
{
    local cur prev words cword
    # Keep "--path=dir" in one word; the value is split off above.
    _init_completion -n = || return
    __stalewood_complete 1 ""
} &&
    complete -F _stalewood stalewood git-stalewood

# "git stalewood": called by Git's completion, which has split the line
# itself (keeping "--path=dir" in one word too) and set __git_cmd_idx to the
# index of "stalewood" in words. Git completes with -o nospace, so each
# option brings its own space; and with -o default, which would offer file
# names where the tool takes none.
_git_stalewood()
{
    compopt +o default +o bashdefault 2>/dev/null
    __stalewood_complete $((${__git_cmd_idx:-1} + 1)) " "
}

# ex: filetype=sh
