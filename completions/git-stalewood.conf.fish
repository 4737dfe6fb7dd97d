# "git stalewood" in fish, installed as
# share/fish/vendor_conf.d/git-stalewood.fish, which fish reads when it starts.
# fish's git completion only lists and completes a Git command's arguments from the
# completions of git-<command> in versions after 3.6, so this hands the
# arguments after "git [global options] stalewood" to stalewood's completion
# (stalewood.fish) itself, and offers "stalewood" as a Git command.
function __stalewood_git_complete --description 'Complete the arguments of git stalewood'
    set -l words (commandline -opc)
    set -e words[1]
    if functions -q __fish_git_global_optspecs
        argparse -s (__fish_git_global_optspecs) -- $words 2>/dev/null; or return
        set words $argv
    end
    set -l arguments (string escape -- $words[2..])
    set -l token (commandline -ct)
    complete -C "stalewood $arguments $token"
end
complete -c git -f -n 'functions -q __fish_git_using_command; and __fish_git_using_command stalewood' \
    -a '(__stalewood_git_complete)'
complete -c git -f -n 'functions -q __fish_git_needs_command; and __fish_git_needs_command' \
    -a stalewood -d 'Report how many days each branch has gone without a commit'
# fish's git completion offers -h and --help for every Git command, with its
# own text, which wins over the same words from stalewood's completion; and
# the entry added last wins. So stalewood's text for them is added once
# fish's git completion has registered its own: when that completion sets
# the variable it ends with (fish 3.6).
function __stalewood_git_help --on-variable __fish_git_custom_commands_completion
    functions -e __stalewood_git_help
    complete -c git -f -n '__fish_git_using_command stalewood' -s h -l help -d 'Show the usage text'
end
