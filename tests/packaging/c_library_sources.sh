#!/usr/bin/env bash
# packaging/c-library-sources fetches the Debian source package of the C
# library that the amd64 tool embeds, at the version of this machine's
# libc6-dev, and of the cross-toolchain-base that built the Arm ones; every
# file each .dsc names is there with the SHA-256 it gives.
#
# Exits 77 (skipped) with the reason when Debian's archive cannot be
# reached, or lacks a file its own index names (a partial mirror).
#
# usage: c_library_sources.sh <source dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$1

if ! bash "$source/packaging/c-library-sources" "$scratch/out" >"$scratch/log" 2>&1; then
  if grep -Eq 'Could not resolve|Failed to fetch .*(404|Connection|timed out)|Temporary failure' "$scratch/log"; then
    # The words .ci/run accepts for a check that needs the archive.
    echo "SKIP: the Debian archive cannot be reached, or lacks a file it lists:" \
      "$(grep -m 1 -E 'Could not|Failed to fetch|Temporary' "$scratch/log")"
    exit 77
  fi
  cat "$scratch/log"
  fail "packaging/c-library-sources"
fi
expected=("$(dpkg-query -W -f='${source:Package}_${source:Version}' libc6-dev).dsc")
for arch in arm64 armhf; do
  dpkg-query -W "libc6-dev-$arch-cross" >/dev/null 2>&1 &&
    expected+=("$(dpkg-query -W -f='${source:Package}_${source:Version}' "libc6-dev-$arch-cross").dsc")
done
for dsc in "${expected[@]}"; do
  require_file "$scratch/out/$dsc"
  # The Checksums-Sha256 field: " <sum> <size> <name>" a line.
  sums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$scratch/out/$dsc" | awk '{ print $1 "  " $3 }')
  [[ -n $sums ]] || fail "$dsc names no file"
  (cd "$scratch/out" && sha256sum --check --quiet <<<"$sums") || fail "the files $dsc names"
done
finish "the source packages of the embedded C library: $(cd "$scratch/out" && echo *.dsc)"
