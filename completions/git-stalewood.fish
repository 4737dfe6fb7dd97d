# fish completion for git-stalewood, the tool under the name Git runs it by,
# installed as share/fish/vendor_completions.d/git-stalewood.fish: the same
# as stalewood's (stalewood.fish).
complete -c git-stalewood -w stalewood
