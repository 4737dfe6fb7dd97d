#!/usr/bin/env bash
# The packages are reproducible. packaging.release made the first build; this
# makes a second one from a copy of the same source, as doc/packaging.md says a
# user rebuilds a release, with as much as can be varied changed:
#   - another directory, with a longer name, on a file system that lists
#     every directory in reverse order (disorderfs);
#   - a clock over a year ahead (faketime), another time zone, locale, HOME
#     and umask;
#   - another user, when this runs as root (an unprivileged one, so that
#     makepkg runs in a user namespace: packaging/arch/makepkg.sh);
#   - SOURCE_DATE_EPOCH set to the last commit's date (the copy has no Git
#     history), where the first build read that date from Git.
# Both must give the same .deb, .tar.gz, RPM (where rpmbuild is installed),
# Arch package (where makepkg is) and SHA256SUMS, byte for byte; diffoscope
# explains a difference. The SBOM too, but for the SHA-256 of the source
# archive it names, which only a Git checkout can make (git archive): the
# copy's SBOM names none, and its line in SHA256SUMS differs accordingly. Before that: the first SHA256SUMS lists every
# package and "sha256sum -c" accepts it, and every time stamp in the
# packages (the .deb's ar members, its control and data members, the
# archive's members, the RPM's files and build time, the Arch package's
# members and its build date) is the date of the last commit.
#
# Exits 77 (skipped) when the source is not a Git checkout or no disorderfs
# file system can be mounted here.
#
# The arm64 packages are checked the same way, from the release-arm64
# preset's packages (packaging.release.arm64).
#
# usage: reproducible.sh <cmake> <cpack> <source dir> <package dir> [<preset>]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
cmake=$1
cpack=$2
source=$(realpath "$3")
first=$(realpath "$4")
preset=${5:-release}

# What packaging.release left: the packages and SHA256SUMS.
deb=$(find "$first" -maxdepth 1 -name '*.deb' -printf '%f\n')
archive=$(find "$first" -maxdepth 1 -name '*.tar.gz' -printf '%f\n')
rpm_file=$(find "$first" -maxdepth 1 -name '*.rpm' -printf '%f\n')
arch_package=$(find "$first" -maxdepth 1 -name '*.pkg.tar.zst' -printf '%f\n')
sbom=$(find "$first" -maxdepth 1 -name '*.cdx.json' -printf '%f\n')
expected=2 made="one .deb, one .tar.gz"
# No RPM and no Arch package for 32-bit Arm (cmake/install.cmake).
if command -v rpmbuild >/dev/null && [[ $preset != release-armhf ]]; then
  expected=$((expected + 1)) made+=", one .rpm"
fi
if command -v makepkg >/dev/null && [[ $preset != release-armhf ]]; then
  expected=$((expected + 1)) made+=", one .pkg.tar.zst"
fi
# shellcheck disable=SC2086 # the names that were found, a word each
packages=$(printf '%s\n' $deb $archive $rpm_file $arch_package | LC_ALL=C sort)
if [[ $(wc -w <<<"$packages") != "$expected" || ! -f $first/SHA256SUMS || -z $sbom ]]; then
  echo "FAIL: $first does not hold $made, an SBOM and SHA256SUMS:" "$first"/*
  exit 1
fi
[[ $(sed 's/^[0-9a-f]\{64\}  //' "$first/SHA256SUMS") == "$(printf '%s\n' $packages $sbom | LC_ALL=C sort)" ]] ||
  fail "SHA256SUMS does not list every package, in name order:"$'\n'"$(<"$first/SHA256SUMS")"
(cd "$first" && sha256sum --check --strict SHA256SUMS) || fail "sha256sum --check SHA256SUMS"

epoch=$(git -C "$source" log -1 --format=%ct 2>&1)
if [[ ! $epoch =~ ^[0-9]+$ ]]; then
  echo "SKIP: Git gives no last commit in $source, so the packages have no commit date to carry:" \
    "$(head -n 1 <<<"$epoch")"
  exit 77
fi

# Every time stamp in a package, in UTC: the ar headers of the .deb as ar
# lists them, then the members of each tar archive, one line each, then the
# RPM's build time and each of its files' times, in seconds.
stamps() { # package directory
  local deb=$1/$deb archive=$1/$archive
  TZ=UTC0 ar tv "$deb" | awk '{ print "ar: " $4, $5, $6, $7 }'
  dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC0 tar --full-time -tvf - | awk '{ print "control: " $4, $5 }'
  dpkg-deb --fsys-tarfile "$deb" | TZ=UTC0 tar --full-time -tvf - | awk '{ print "data: " $4, $5 }'
  TZ=UTC0 tar --full-time -tvzf "$archive" | awk '{ print "archive: " $4, $5 }'
  [[ -z $rpm_file ]] || rpm -qp --qf 'rpm: %{BUILDTIME}\n[rpm: %{FILEMTIMES}\n]' "$1/$rpm_file"
  if [[ -n $arch_package ]]; then
    TZ=UTC0 tar --zstd --full-time -tvf "$1/$arch_package" | awk '{ print "arch: " $4, $5 }'
    tar --zstd -xOf "$1/$arch_package" .PKGINFO .BUILDINFO | sed -n 's/^builddate = /arch: /p'
  fi
}
expected_ar=$(TZ=UTC0 date -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')
expected_tar=$(TZ=UTC0 date -d "@$epoch" '+%F %T')
wrong=$(stamps "$first" | grep -vxF -e "ar: $expected_ar" -e "control: $expected_tar" \
  -e "data: $expected_tar" -e "archive: $expected_tar" -e "rpm: $epoch" -e "arch: $expected_tar" -e "arch: $epoch")
[[ -z $wrong ]] || fail "time stamps other than the last commit's ($expected_tar UTC):"$'\n'"$(sort -u <<<"$wrong")"

mounted=
unmount() {
  [[ -n $mounted ]] && { fusermount -u "$mounted" 2>/dev/null || umount "$mounted"; }
}
on_exit unmount

# The second build's user: an unprivileged one when this runs as root.
as_user=()
disorderfs_options=()
if ((EUID == 0)); then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  disorderfs_options=(--multi-user=yes -o allow_other)
  chmod 755 "$scratch"
fi
mkdir "$scratch/disordered" "$scratch/lower"
[[ ${#as_user[@]} == 0 ]] || chown 65534:65534 "$scratch/lower"
if ! probe=$(disorderfs --quiet --reverse-dirents=yes "${disorderfs_options[@]}" \
  "$scratch/lower" "$scratch/disordered" 2>&1); then
  echo "SKIP: cannot mount a disorderfs file system here ($probe)"
  exit 77
fi
mounted=$scratch/disordered
top=$scratch/disordered/another-place-to-build-stalewood-in

# The source as a user has it after unpacking a copy: every file Git tracks
# or would track, with new time stamps and no Git history.
"${as_user[@]}" mkdir -p "$top/source" "$top/home"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) |
  "${as_user[@]}" tar -xf - -C "$top/source" || fail "cannot copy the source to $top/source"

umask_now=$(umask)
other_umask=0077
[[ $umask_now == 0077 ]] && other_umask=0022
other_zone=XYZ-14 # 14 hours east of UTC
[[ $(date +%z) == +1400 ]] && other_zone=XYZ+11
other_locale=C.UTF-8
[[ $(locale charmap 2>/dev/null) == UTF-8 ]] && other_locale=C

echo "second build in $top: umask $other_umask (not $umask_now), TZ=$other_zone, LC_ALL=$other_locale," \
  "a clock 397 days ahead, ${as_user[*]:-the same user}"
log=$scratch/log
(
  umask "$other_umask"
  cd "$top/source" &&
    env -u TAR_OPTIONS HOME="$top/home" TZ="$other_zone" LC_ALL="$other_locale" SOURCE_DATE_EPOCH="$epoch" \
      "${as_user[@]}" faketime -f '+397d' bash -c '
        "$1" -S . -B ../build --preset "$3" &&
          "$1" --build ../build &&
          cd ../build && "$2" -B ../packages' build "$cmake" "$cpack" "$preset"
) >"$log" 2>&1 || {
  cat "$log"
  echo "FAIL: the second build"
  exit 1
}

without_archive_sum() { jq 'del(.metadata.component.externalReferences[0].hashes)' "$1"; }
cmp -s <(without_archive_sum "$first/$sbom") <(without_archive_sum "$top/packages/$sbom") ||
  fail "$sbom differs between the two builds:"$'\n'"$(diff <(without_archive_sum "$first/$sbom") \
    <(without_archive_sum "$top/packages/$sbom") | head -n 40)"
grep -v " $sbom\$" "$top/packages/SHA256SUMS" >"$scratch/second-sums"
cmp -s <(grep -v " $sbom\$" "$first/SHA256SUMS") "$scratch/second-sums" ||
  fail "SHA256SUMS differs between the two builds (the SBOM's line aside)"
for file in $packages; do
  if ! cmp "$first/$file" "$top/packages/$file"; then
    fail "$file differs between the two builds"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$first/$file" "$top/packages/$file" 2>&1 | head -n 150
    fi
  fi
done

# shellcheck disable=SC2086 # a name a word
finish "two builds made the same" $packages ", SBOM and SHA256SUMS"
