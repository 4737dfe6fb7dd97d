#!/usr/bin/env bash
# A stand-in for gh, as forge_release.sh puts it on PATH: the forge's
# releases of one repository held in the JSON file $GH_STATE
# ({"next": <id>, "latest": <tag>, "releases": [<newest first>]}, each
# release {"id", "tag_name", "draft", "name", "body", "assets": [{"name",
# "size", "digest", "file"}]}), the files' bytes in $GH_STORE. It answers
# the calls packaging/forge-release makes, as the forge does:
#
#   api --paginate repos/R/releases   the releases, newest first, two to a
#                                     page (gh prints one JSON array a page)
#   api -X DELETE repos/R/releases/ID
#   release download|create|edit|upload|delete-asset TAG ...
#                                     TAG names the published release of
#                                     that tag, else its newest draft
#
# Every call is appended to $GH_LOG. GH_FAKE_DROP=NAME makes uploads lose
# the file NAME, as a failed upload would.
# shellcheck disable=SC2016 # the $names in single quotes are jq's
set -euo pipefail
echo "$*" >>"$GH_LOG"
state() { jq "$@" "$GH_STATE" >"$GH_STATE.new" && mv "$GH_STATE.new" "$GH_STATE"; }
# release_id TAG: the release gh's commands name by TAG.
release_id() {
  jq -r --arg tag "$1" '[.releases[] | select(.tag_name == $tag)] | (map(select(.draft | not)) + map(select(.draft)))[0].id // empty' "$GH_STATE"
}
# asset_json FILE: FILE stored, as an asset's JSON.
asset_json() {
  local digest
  digest=$(sha256sum "$1" | cut -d ' ' -f 1)
  cp "$1" "$GH_STORE/$digest"
  jq -n --arg name "${1##*/}" --argjson size "$(stat -c %s "$1")" --arg digest "sha256:$digest" --arg file "$GH_STORE/$digest" \
    '{name: $name, size: $size, digest: $digest, file: $file}'
}
# add_assets ID FILE...: each FILE an asset of the release ID, in place of
# one of that name.
add_assets() {
  local id=$1 file
  shift
  for file; do
    [[ ${file##*/} != "${GH_FAKE_DROP-}" ]] || continue
    state --argjson id "$id" --argjson asset "$(asset_json "$file")" \
      '(.releases[] | select(.id == $id) | .assets) |= (map(select(.name != $asset.name)) + [$asset])'
  done
}

case $1:$2 in
  api:--paginate)
    jq -j '.releases as $r | if ($r | length) == 0 then [] else range(0; $r | length; 2) as $i | $r[$i:$i + 2] end | tojson' "$GH_STATE"
    ;;
  api:-X)
    [[ $3 == DELETE ]] || exit 2
    state --argjson id "${4##*/}" '.releases |= map(select(.id != $id))'
    ;;
  release:*)
    command=$2 tag=$3
    shift 3
    if [[ $command != create ]]; then
      id=$(release_id "$tag")
      [[ -n $id ]] || { echo "release not found" >&2; exit 1; }
    fi
    case $command in
      download)
        pattern='*' output='' dir=''
        while (($#)); do
          case $1 in
            --pattern) pattern=$2; shift 2 ;;
            --output) output=$2; shift 2 ;;
            --dir) dir=$2; shift 2 ;;
            *) exit 2 ;;
          esac
        done
        jq -r --argjson id "$id" '.releases[] | select(.id == $id) | .assets[] | "\(.name) \(.file)"' "$GH_STATE" |
          while read -r name file; do
            # shellcheck disable=SC2053 # a glob, as gh's --pattern is
            [[ $name == $pattern ]] || continue
            if [[ -n $output ]]; then cp "$file" "$output"; else mkdir -p "$dir" && cp "$file" "$dir/$name"; fi
          done
        ;;
      create)
        draft=false title='' body='' files=()
        while (($#)); do
          case $1 in
            --draft) draft=true; shift ;;
            --verify-tag) shift ;;
            --title) title=$2; shift 2 ;;
            --notes-file) body=$(cat "$2"); shift 2 ;;
            *) files+=("$1"); shift ;;
          esac
        done
        state --arg tag "$tag" --argjson draft "$draft" --arg title "$title" --arg body "$body" \
          '.next += 1 | .releases = [{id: .next, tag_name: $tag, draft: $draft, name: $title, body: $body, assets: []}] + .releases'
        add_assets "$(jq .next "$GH_STATE")" "${files[@]}"
        ;;
      edit)
        while (($#)); do
          case $1 in
            --tag) state --argjson id "$id" --arg v "$2" '(.releases[] | select(.id == $id) | .tag_name) = $v'; shift 2 ;;
            --title) state --argjson id "$id" --arg v "$2" '(.releases[] | select(.id == $id) | .name) = $v'; shift 2 ;;
            --notes-file) state --argjson id "$id" --arg v "$(cat "$2")" '(.releases[] | select(.id == $id) | .body) = $v'; shift 2 ;;
            --draft=*) state --argjson id "$id" --argjson v "${1#--draft=}" '(.releases[] | select(.id == $id) | .draft) = $v'; shift ;;
            --latest=true) state --arg tag "$tag" '.latest = $tag'; shift ;;
            --latest=false) shift ;;
            *) exit 2 ;;
          esac
        done
        ;;
      upload)
        [[ $1 == --clobber ]] || { echo "an asset of that name exists" >&2; exit 1; }
        shift
        add_assets "$id" "$@"
        ;;
      delete-asset)
        [[ $2 == --yes ]] || exit 2
        state --argjson id "$id" --arg name "$1" '(.releases[] | select(.id == $id) | .assets) |= map(select(.name != $name))'
        ;;
      *) exit 2 ;;
    esac
    ;;
  *)
    echo "fake gh: no such call: $*" >&2
    exit 2
    ;;
esac
