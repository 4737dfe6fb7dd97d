#!/usr/bin/env bash
# The SBOM that a packaging run writes beside the packages
# (packaging/sbom.cmake) is valid CycloneDX 1.5 by the format's own JSON
# schema (sbom_validate.js), is listed in SHA256SUMS, and says what the
# notices say: each part linked into the tool with the same version and
# licence as THIRD-PARTY-NOTICES in the archive and in the .deb, each a
# dependency of the tool. In a Git checkout with nothing left uncommitted,
# the source archive's SHA-256 is that of the aur target's archive (git
# archive of HEAD, gzip -9n).
#
# usage: sbom.sh <package dir> <node_modules dir> <source dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
packages=$1
modules=$2
source=$3

[[ -d $modules/@cyclonedx/cyclonedx-library ]] || {
  echo "SKIP: no @cyclonedx/cyclonedx-library in $modules (.ci/install installs it)"
  exit 77
}
sbom=$(find "$packages" -maxdepth 1 -name '*.cdx.json')
require_file "$sbom"
NODE_PATH=$modules step node "$(dirname "$0")/sbom_validate.js" "$sbom"
grep -q "  $(basename "$sbom")\$" "$packages/SHA256SUMS" || fail "SHA256SUMS does not list $(basename "$sbom")"

# "<name> <version>|<licence>" of each part, by name.
parts=$(jq -r '.components[] | "\(.name) \(.version)|\(.licenses[0].license.id // .licenses[0].expression)"' "$sbom" |
  LC_ALL=C sort)
[[ $(wc -l <<<"$parts") == 3 ]] || fail "the SBOM names other than three parts:"$'\n'"$parts"
noticed() { awk '/^  Licence: / { sub(/^  Licence: +/, ""); print previous "|" $0 } { previous = $0 }' | LC_ALL=C sort; }
archive=$(find "$packages" -maxdepth 1 -name '*.tar.gz')
deb=$(find "$packages" -maxdepth 1 -name '*.deb')
in_archive=$(tar -xzOf "$archive" --wildcards '*/share/doc/stalewood/THIRD-PARTY-NOTICES' | noticed)
in_deb=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/stalewood/THIRD-PARTY-NOTICES | noticed)
[[ $in_archive == "$parts" ]] || fail "the archive's notices name other parts:"$'\n'"$in_archive"$'\n'"the SBOM's:"$'\n'"$parts"
[[ $in_deb == "$parts" ]] || fail "the .deb's notices name other parts:"$'\n'"$in_deb"

depends=$(jq -r '.dependencies[] | select(.ref == "stalewood") | .dependsOn[]' "$sbom" | LC_ALL=C sort)
refs=$(jq -r '.components[]."bom-ref"' "$sbom" | LC_ALL=C sort)
[[ $depends == "$refs" ]] || fail "the tool depends on other than its parts: $depends"

if git -C "$source" rev-parse --verify -q HEAD >/dev/null && git -C "$source" diff --quiet HEAD --; then
  version=$(jq -r .metadata.component.version "$sbom")
  sum=$(git -C "$source" archive --format=tar --prefix="stalewood-$version/" HEAD | gzip -9n | sha256sum | cut -d ' ' -f 1)
  [[ $(jq -r '.metadata.component.externalReferences[0].hashes[0].content' "$sbom") == "$sum" ]] ||
    fail "the SBOM's source archive SHA-256 is not that of git archive HEAD ($sum)"
fi
finish "$(basename "$sbom") is valid CycloneDX 1.5 and names the parts the notices name"
