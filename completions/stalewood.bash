# bash completion for stalewood                               -*- shell-script -*-
#
# Installed as share/bash-completion/completions/stalewood, where
# bash-completion finds it the first time "stalewood" is completed.
#
# Every option takes one dash or two; -path, -stale and -s take a value
# attached with "=" or as the next argument. Option parsing stops at "--" and
# at the first argument that is not an option, and the tool ignores the rest,
# so nothing is offered after that point.

_stalewood()
{
    local cur prev words cword
    # Keep "--path=dir" in one word; the value is split off below.
    _init_completion -n = || return

    # Walk the words before the cursor as the tool's parser would.
    local i word name expects_value=
    for ((i = 1; i < cword; i++)); do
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
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    fi
} &&
    complete -F _stalewood stalewood

# ex: filetype=sh
