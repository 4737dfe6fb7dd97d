#!/usr/bin/env bash
# packaging/forge-release, as the release workflow runs it, against the
# forge of fake_gh.sh, one case a forge made afresh:
#
#   - previous takes every published release but this tag's, each one's
#     files byte for byte, and leaves out drafts and tags not v<version>;
#   - draft makes a draft holding exactly this build's files and notes;
#     over an earlier try's drafts it keeps the newest, deletes the others,
#     replaces its files and takes off one this build did not make; it
#     leaves a release published with these files as it is, refuses one
#     published with others, and fails when a file did not reach the draft
#     (missing, or an earlier try's of the same size left);
#   - publish publishes the draft, marked the latest unless a published
#     release has a higher version (v0.10.0 is above v0.2.0), refuses a
#     draft whose SHA256SUMS is not this build's, and leaves a published
#     release as it is.
#
# usage: forge_release.sh <source dir>
# shellcheck source=../lib/lib.sh
source "$(dirname "$0")/../lib/lib.sh"
forge=$1/packaging/forge-release
mkdir "$scratch/bin"
printf '#!/bin/sh\nexec bash %s "$@"\n' "$(cd "$(dirname "$0")" && pwd)/fake_gh.sh" >"$scratch/bin/gh"
chmod +x "$scratch/bin/gh"
export PATH=$scratch/bin:$PATH GH_REPO=quorvexlabs/stalewood TAG=v0.2.0 FORGE_RELEASE_SETTLE=0
export GH_STATE=$scratch/forge.json GH_STORE=$scratch/store GH_LOG=$scratch/gh.log

# files DIR NAME=CONTENT...: a release's files in DIR, with their SHA256SUMS.
files() {
  local dir=$1 pair
  shift
  mkdir -p "$dir"
  for pair; do printf '%s\n' "${pair#*=}" >"$dir/${pair%%=*}"; done
  (cd "$dir" && sha256sum -- * >SHA256SUMS && echo signature >SHA256SUMS.asc)
}
built=$scratch/built
files "$built" stalewood_0.2.0-1_amd64.deb=deb stalewood-0.2.0-1.x86_64.rpm=rpm
echo "the notes of 0.2.0" >"$scratch/notes.md"
# fresh: an empty forge.
fresh() {
  rm -rf "$GH_STORE" "$GH_LOG"
  mkdir "$GH_STORE"
  echo '{"next": 100, "latest": null, "releases": []}' >"$GH_STATE"
}
# release TAG draft|published DIR: a release of TAG on the forge with DIR's files.
release() {
  local draft=()
  [[ $2 == draft ]] && draft=(--draft)
  gh release create "$1" "${draft[@]}" --title "stalewood ${1#v}" --notes-file "$scratch/notes.md" "$3"/*
}
# expect WHAT JQ: the forge is as the jq expression says.
expect() {
  jq -e "$2" "$GH_STATE" >/dev/null || fail "$1: the forge is:"$'\n'"$(jq -c '.releases[] | {id, tag_name, draft, name, assets: [.assets[] | .name]}' "$GH_STATE")"
}
# run WHAT STATUS COMMAND...: forge-release COMMAND..., its status STATUS
# (ok or failed).
run() {
  local what=$1 want=$2 status=ok
  shift 2
  "$forge" "$@" >"$scratch/out" 2>&1 || status=failed
  [[ $status == "$want" ]] || fail "$what: forge-release $* $status, not $want:"$'\n'"$(cat "$scratch/out")"
}
# The JSON of the assets of DIR, as the forge holds them: name and digest.
assets_of() {
  (cd "$1" && for f in *; do jq -n --arg n "$f" --arg d "sha256:$(sha256sum "$f" | cut -d ' ' -f 1)" '{name: $n, digest: $d}'; done) |
    jq -sc 'sort_by(.name)'
}
built_assets=$(assets_of "$built")
drafted="([.releases[] | select(.tag_name == \"v0.2.0\")] | length == 1 and .[0].draft
  and ([.[0].assets[] | {name, digest}] | sort_by(.name)) == $built_assets)"

fresh
files "$scratch/v0.0.9" stalewood_0.0.9-1_amd64.deb=old
release v0.0.9 published "$scratch/v0.0.9"
release notav published "$scratch/v0.0.9"
release v0.3.0 draft "$built"
release v0.2.0 published "$built"
run "previous" ok previous "$scratch/previous"
[[ $(cat "$scratch/previous/tags") == "1 v0.0.9" ]] || fail "previous: the tags are $(cat "$scratch/previous/tags")"
diff -r "$scratch/v0.0.9" "$scratch/previous/1" || fail "previous: v0.0.9's files are not its page's"
[[ ! -e $scratch/previous/2 ]] || fail "previous: took $(ls "$scratch/previous/2")"
grep -q "notav is not a v<version>" "$scratch/out" || fail "previous: no warning of notav: $(cat "$scratch/out")"

fresh
run "a first draft" ok draft "$built" "$scratch/notes.md"
expect "a first draft" "$drafted and (.releases[0].name == \"stalewood 0.2.0\") and (.releases[0].body == \"the notes of 0.2.0\")"

fresh
files "$scratch/earlier" stalewood_0.2.0-1_amd64.deb=an-earlier-build stale.txt=stale
release v0.2.0 draft "$scratch/earlier"
release v0.2.0 draft "$scratch/earlier"
newest=$(jq '.releases[0].id' "$GH_STATE")
echo "other notes" >"$scratch/other.md"
gh release edit v0.2.0 --notes-file "$scratch/other.md"
run "over two earlier drafts" ok draft "$built" "$scratch/notes.md"
expect "over two earlier drafts" "$drafted and .releases[0].id == $newest and .releases[0].body == \"the notes of 0.2.0\""

fresh
release v0.2.0 published "$built"
cp "$GH_STATE" "$scratch/before.json"
run "published with these files" ok draft "$built" "$scratch/notes.md"
cmp -s "$GH_STATE" "$scratch/before.json" || fail "published with these files: the release was changed"
files "$scratch/other" stalewood_0.2.0-1_amd64.deb=another-build
run "published with other files" failed draft "$scratch/other" "$scratch/notes.md"
grep -q "never changed" "$scratch/out" || fail "published with other files: $(cat "$scratch/out")"
cmp -s "$GH_STATE" "$scratch/before.json" || fail "published with other files: the release was changed"

# An upload lost: the file missing, or an earlier try's of the same size left.
fresh
GH_FAKE_DROP=stalewood-0.2.0-1.x86_64.rpm run "a file that did not reach the draft" failed draft "$built" "$scratch/notes.md"
grep -q "does not hold this build's files" "$scratch/out" || fail "a file that did not reach the draft: $(cat "$scratch/out")"
fresh
files "$scratch/same-size" stalewood_0.2.0-1_amd64.deb=bed
release v0.2.0 draft "$scratch/same-size"
GH_FAKE_DROP=stalewood_0.2.0-1_amd64.deb run "an earlier try's file left" failed draft "$built" "$scratch/notes.md"
grep -q "does not hold this build's files" "$scratch/out" || fail "an earlier try's file left: $(cat "$scratch/out")"

# publish, over the draft of each case's forge.
for case in "v0.0.9 true" "v0.10.0 false"; do
  read -r other latest <<<"$case"
  fresh
  files "$scratch/$other" "stalewood-${other#v}.deb=$other"
  release "$other" published "$scratch/$other"
  release v0.2.0 draft "$built"
  run "publish beside $other" ok publish "$built"
  expect "publish beside $other" '[.releases[] | select(.tag_name == "v0.2.0" and (.draft | not))] | length == 1'
  if [[ $latest == true ]]; then
    expect "publish beside $other: the latest" '.latest == "v0.2.0"'
  else
    expect "publish beside $other: not the latest" '.latest == null'
  fi
done
fresh
release v0.2.0 draft "$scratch/other"
run "publish a draft of other files" failed publish "$built"
expect "publish a draft of other files" '.releases[0].draft'
fresh
release v0.2.0 published "$built"
cp "$GH_STATE" "$scratch/before.json"
run "publish what is published" ok publish "$built"
cmp -s "$GH_STATE" "$scratch/before.json" || fail "publish what is published: the release was changed"

TAG='' run "no tag" failed publish "$built"
finish "forge-release: previous, draft and publish over each forge, the refusals with nothing changed"
