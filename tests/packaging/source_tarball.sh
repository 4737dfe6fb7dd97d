# shellcheck shell=bash
# Sourced by the packagers' build checks: source_tarball DIR VERSION makes
# DIR/stalewood-VERSION.tar.gz as the release's source archive holds the
# source (the aur target's git archive), but from the working tree, every
# file Git tracks or would track, so that changes not committed are tried
# too; prints its path.
source_tarball() { # dir version
  local top=stalewood-$2
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read --transform="s|^|$top/|" -czf "$1/$top.tar.gz" 2>/dev/null) ||
    fail "cannot make $1/$top.tar.gz"
  echo "$1/$top.tar.gz"
}
