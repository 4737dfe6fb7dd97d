# fish completion for stalewood, installed as
# share/fish/vendor_completions.d/stalewood.fish. git-stalewood.fish and
# git-stalewood.conf.fish use it for "git-stalewood" and "git stalewood".
#
# Every option takes one dash or two; -path, -stale and -s take a value
# attached with "=" or as the next argument. Option parsing stops at "--" and
# at the first argument that is not an option, and the tool ignores the rest,
# so nothing is offered after that point.

# Succeeds while the tool would still read an option at the cursor: no
# argument that is not an option comes before it (fish itself offers no
# option after "--").
function __stalewood_reads_options
    set -l expects_value 0
    for word in (commandline -opc)[2..]
        if test $expects_value = 1
            set expects_value 0
            continue
        end
        string match -qr -- '^-.' $word; or return 1
        string match -qr -- '^--?(path|stale|s)$' $word; and set expects_value 1
    end
    return 0
end

complete -c stalewood -f
complete -c stalewood -n __stalewood_reads_options -o h -l h -d 'Show the usage text'
complete -c stalewood -n __stalewood_reads_options -o help -l help -d 'Show the usage text'
complete -c stalewood -n __stalewood_reads_options -o V -l V -d 'Show the version screen'
complete -c stalewood -n __stalewood_reads_options -o version -l version -d 'Show the version screen'
complete -c stalewood -n __stalewood_reads_options -o a -l a -d 'Include remote branches'
complete -c stalewood -n __stalewood_reads_options -o all -l all -d 'Include remote branches'
# The directories for "-path dir", and for "-path=dir" and "--path=dir",
# whose "-path=" fish puts back in front of each.
complete -c stalewood -n __stalewood_reads_options -o path -l path -x \
    -a '(__fish_complete_directories (string replace -r -- "^--?path=" "" (commandline -ct)))' \
    -d 'Report on the repository in this directory'
complete -c stalewood -n __stalewood_reads_options -o s -l s -x -d 'Only show branches older than this many days'
complete -c stalewood -n __stalewood_reads_options -o stale -l stale -x -d 'Only show branches older than this many days'
