#!/usr/bin/env bash
# packaging/release on two clones of this checkout's commit, with the
# packages packaging.release and its Arm siblings made (--packages-from),
# stand-ins for the C library's source packages (--c-library-sources:
# packaging.c_library_sources fetches the real ones), and throwaway keys
# made here and removed at the end:
#
#   - the release's files are there, every one of them in SHA256SUMS, which
#     sha256sum -c accepts; every signature is checked with gpgv (rpm for
#     the RPMs) against the published key alone; the RPMs are site/'s
#     signed ones; the keyring package holds the published key;
#   - the second clone, tagged v<version>, gives the same bytes;
#   - the first runs under strace with TMPDIR a directory of this check's:
#     all that the release and the repositories target (which it runs)
#     make there lies in one directory of mode 0700 made by mkdir, no path
#     there is opened after it was renamed away, and nothing is left;
#   - a key that expires within 90 days is used with a warning naming the
#     date; a tree with a change, a tag of another version, no key, a key
#     not in the keyring and an expired key are refused with the reason,
#     and nothing is written.
#
# usage: release.sh <source dir> <version> <.deb version> <RPM version> <Arch version> <package dir>...
source "$(dirname "$0")/../lib/lib.sh"
source_dir=$1
version=$2
deb_version=$3
rpm_version=$4
arch_version=$5
package_dirs=()
for dir in "${@:6}"; do
  package_dirs+=(--packages-from "$(realpath "$dir")")
done
mkdir "$scratch/sources"
echo "a stand-in for a source package" >"$scratch/sources/glibc_0.dsc"
sources=(--c-library-sources "$scratch/sources")

export GNUPGHOME=$scratch/gnupg
gnupg_home "$GNUPGHOME"
now=$(date +%s)
key=$(new_key "$GNUPGHOME" release $((now - 2 * 86400)) 30d)
expired_key=$(new_key "$GNUPGHOME" expired $((now - 10 * 86400)) 1d)
expired_on=$(date -u -d "@$((now - 9 * 86400))" +%Y-%m-%d)
export STALEWOOD_SIGNING_KEY=$key

for clone in a b; do
  step git clone --quiet "$source_dir" "$scratch/$clone"
done
git -C "$scratch/b" tag "v$version"

# The first release, traced.
watched=$scratch/tmp
mkdir "$watched"
if ! TMPDIR=$watched strace -f -qq -e trace=openat,mkdir,rename,renameat2 -o "$scratch/trace" \
     "$scratch/a/packaging/release" --out "$scratch/a-dist" "${package_dirs[@]}" "${sources[@]}" \
     >"$scratch/a.log" 2>&1; then
  cat "$scratch/a.log"
  fail "packaging/release in the first clone"
  finish
fi
grep -q "warning: the key $key expires on $(date -u -d "@$((now + 28 * 86400))" +%Y-%m-%d).*less than 90 days" \
  "$scratch/a.log" || fail "no warning of the key's expiry in 28 days: $(cat "$scratch/a.log")"
step "$scratch/b/packaging/release" --out "$scratch/b-dist" "${package_dirs[@]}" "${sources[@]}"

# The repositories target's script, alone, traced the same way.
package_args=("${package_dirs[@]}")
TMPDIR=$watched step strace -f -qq -e trace=openat,mkdir,rename,renameat2 -o "$scratch/trace-repositories" \
  bash "$scratch/a/packaging/make-repositories.sh" "$scratch/a" "$scratch/repositories" file:///x "${package_args[@]/--packages-from/}"
# check_tmp TRACE: the faults strace's TRACE shows in TMPDIR.
check_tmp() {
  awk -v tmp="$watched/" '
    function under(path) { return substr(path, 1, length(tmp)) == tmp }
    { if (!match($0, /"[^"]*"/)) next; path = substr($0, RSTART + 1, RLENGTH - 2) }
    / mkdir\(/ && under(path) && path !~ "^" tmp "[^/]*/" {
      if (private != "") print "a second directory in TMPDIR: " path
      else if ($0 !~ /, 0700\)/) print "made without mode 0700: " $0
      private = path "/"
      next
    }
    / rename(at2)?\(/ { moved[path] = 1; next }
    / openat\(/ && (path in moved) { print "opened after it was renamed away: " $0 }
    under(path) && (private == "" || substr(path "/", 1, length(private)) != private) {
      print "outside the private directory: " $0
    }' "$1" >"$scratch/tmp-faults"
  [[ -s $scratch/tmp-faults ]] && fail "in TMPDIR (${1##*/}): $(head -5 "$scratch/tmp-faults")"
  grep -q "\"$watched/" "$1" || fail "strace shows nothing opened in TMPDIR (${1##*/})"
}
check_tmp "$scratch/trace"
check_tmp "$scratch/trace-repositories"
left=$(find "$watched" -mindepth 1)
[[ -z $left ]] || fail "left in TMPDIR: $left"

dist=$scratch/a-dist
diff -r "$dist" "$scratch/b-dist" >"$scratch/diff" 2>&1 || fail "two clones, two releases: $(cat "$scratch/diff")"

# What a release holds, beside site/.
expected=(PKGBUILD SHA256SUMS SHA256SUMS.asc release-notes.md
  "stalewood-$version.tar.gz" "stalewood-$version.tar.gz.asc"
  "stalewood_${deb_version}_amd64.deb" "stalewood_${deb_version}_arm64.deb" "stalewood_${deb_version}_armhf.deb"
  "stalewood-$rpm_version.x86_64.rpm" "stalewood-$rpm_version.aarch64.rpm"
  "stalewood-$arch_version-x86_64.pkg.tar.zst" "stalewood-$arch_version-aarch64.pkg.tar.zst"
  "stalewood-$version-linux-x86_64.tar.gz" "stalewood-$version-linux-aarch64.tar.gz"
  "stalewood-$version-linux-armv7.tar.gz" glibc_0.dsc)
for name in "${expected[@]}"; do
  [[ -f $dist/$name ]] || fail "no $name in the release"
done
keyring_debs=("$dist"/stalewood-archive-keyring_*_all.deb)
[[ -f ${keyring_debs[0]} ]] || fail "no stalewood-archive-keyring package in the release"
(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS")
present=$(cd "$dist" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' ! -name release-notes.md -printf '%P\n' | sort)
[[ $listed == "$present" ]] || fail "SHA256SUMS lists $listed, the release holds $present"
for name in SHA256SUMS SHA256SUMS.asc; do
  cmp -s "$dist/$name" "$dist/site/$name" || fail "site/$name is not the release's"
done
(cd "$dist/site" && sha256sum --strict --quiet -c --ignore-missing SHA256SUMS) || fail "sha256sum -c in site/"
for rpm in "$dist"/*.rpm; do
  cmp -s "$rpm" "$dist/site/rpm/${rpm##*/}" || fail "${rpm##*/} is not site/rpm/'s signed one"
done

# Every signature, against the published key alone.
public=$dist/site/stalewood-archive-keyring.gpg
verify() {
  gpgv --keyring "$public" "$@" >/dev/null 2>&1 || fail "gpgv ${*#"$dist/"}"
}
verify "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
verify "$dist/stalewood-$version.tar.gz.asc" "$dist/stalewood-$version.tar.gz"
verify "$dist/site/apt/dists/stable/InRelease"
verify "$dist/site/apt/dists/stable/Release.gpg" "$dist/site/apt/dists/stable/Release"
verify "$dist/site/rpm/repodata/repomd.xml.asc" "$dist/site/rpm/repodata/repomd.xml"
for sig in "$dist"/site/arch/*/*.sig; do
  verify "$sig" "${sig%.sig}"
done
rpmdb=$scratch/rpmdb
rpm --dbpath "$rpmdb" --import "$dist/site/stalewood.asc" || fail "rpm --import stalewood.asc"
for rpm in "$dist"/*.rpm; do
  checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm" 2>&1) && [[ $checked == *"digests signatures OK"* ]] ||
    fail "rpm --checksig: $checked"
done
dpkg-deb --fsys-tarfile "${keyring_debs[0]}" | tar -xOf - ./usr/share/keyrings/stalewood-archive-keyring.gpg |
  cmp -s - "$public" || fail "the keyring package does not hold the published key"
grep -qx "## \[$version\] - .*" "$source_dir/CHANGELOG.md" && grep -q "$key" "$dist/release-notes.md" &&
  grep -qxF -e "$(awk '/^- /{ print; exit }' "$source_dir/CHANGELOG.md")" "$dist/release-notes.md" ||
  fail "release-notes.md is not the version's CHANGELOG.md section with the key: $(cat "$dist/release-notes.md")"

# refused WHAT PATTERN [VARIABLE=VALUE...]: the release in clone b, in an
# environment changed so, fails with a message matching PATTERN and writes
# no output.
refused() {
  local what=$1 pattern=$2 message
  shift 2
  if message=$(cd "$scratch/b" && env "$@" packaging/release --out "$scratch/refused" "${package_dirs[@]}" "${sources[@]}" 2>&1); then
    fail "$what: the release was made"
  elif [[ $message != *$pattern* ]]; then
    fail "$what: the message does not say \"$pattern\": $message"
  fi
  [[ -e $scratch/refused ]] && fail "$what: $scratch/refused was written"
  rm -rf "$scratch/refused"
}
echo change >>"$scratch/b/README.md"
refused "a changed file" "not committed"
git -C "$scratch/b" checkout --quiet README.md
git -C "$scratch/b" tag v99.0.0
refused "a tag of another version" "HEAD is tagged v99.0.0, but CMakeLists.txt says version $version"
git -C "$scratch/b" tag -d v99.0.0 >/dev/null
refused "no key" "STALEWOOD_SIGNING_KEY is not set" -u STALEWOOD_SIGNING_KEY
refused "a key not in the keyring" "no secret key" STALEWOOD_SIGNING_KEY=0123456789ABCDEF0123456789ABCDEF01234567
refused "an expired key" "expired on $expired_on" STALEWOOD_SIGNING_KEY="$expired_key"

finish "packaging/release: every file, signed and listed; two clones, the same bytes; one private TMPDIR directory; the refusals"
