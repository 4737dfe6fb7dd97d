#!/usr/bin/env bash
# packaging/release as a maintainer runs it, with throwaway keys in the
# release key's layout (lib.sh's new_key: RSA 4096, a primary key that only
# certifies, a signing subkey, the passphrase preset in the agent), made
# here and removed at the end, and stand-ins for the C library's source
# packages (one .dsc, naming a stand-in archive, of each that
# packaging/c-library-sources --wanted gives as required;
# packaging.c_library_sources fetches the real ones). The maintainer's
# checkout is a clone of this checkout's commit where bump-version
# $version dated the version's CHANGELOG.md section, committed:
#
#   - two clones of that commit make the release with the packages
#     packaging.release and its Arm siblings made (--packages-from): the
#     release's files are there, every one of them (release-notes.md too)
#     in SHA256SUMS, which sha256sum -c accepts; every signature is checked
#     with gpgv (rpm for the RPMs) against the published key alone, and
#     SHA256SUMS.asc was made by the signing subkey; the RPMs are site/'s
#     signed ones; the keyring package holds the published key; site/ keeps
#     its own SHA256SUMS; the notes are the version's section with the key
#     and its signing subkey (which dnf shows), and say what is signed; the
#     C library's source package that Debian's archive may have dropped is
#     named;
#   - the second clone, tagged v<version>, into an empty directory that
#     exists, gives the same bytes;
#   - the first runs under strace with TMPDIR a directory of this check's:
#     all that the release and the repositories target (which it runs)
#     make there lies in one directory of mode 0700 made by mkdir, no path
#     there is opened after it was renamed away, and nothing is left;
#   - a key that expires within 90 days is used with a warning naming the
#     date; refused with the reason, in well under a second (a key's in
#     under one), writing nothing and building nothing: an --out that is a
#     directory with a file in it, the checkout itself or a file (each left
#     as it was); a tree with a change; a tag of another version; a
#     CHANGELOG.md without the version's section, with a section without
#     notes, or with notes under "## [Unreleased]"; no key, a key not in the
#     keyring, an expired key, and the keys RPM on RHEL 8 and 9 cannot use
#     (Ed25519, ECDSA, RSA 1024, SHA-1 self-signature, SHA-1 binding
#     signature, and such a key among STALEWOOD_PUBLISHED_KEYS); C library
#     sources with a .dsc of another version, an archive no .dsc names, an
#     archive of another SHA-256 or without a required .dsc, and packages
#     whose SHA256SUMS lists another version's or one that differs from its
#     line (each left as it was);
#   - two releases in a row in the maintainer's checkout, packages made by
#     the release itself in its build/: the version's, then (a note under
#     "## [Unreleased]", bump-version to the next version, committed) the
#     next's with --previous the first's files as its release page has
#     them, signed by another key with the first's published beside it, as
#     when the key is replaced: the second's files and SHA256SUMS hold no
#     file of the first version, though cpack left them in build/, whose
#     SHA256SUMS list the next version's alone; each release's tool shows
#     its own version on the version screen; the repositories target is
#     handed the checked copy (STALEWOOD_PREVIOUS_DIRS) and site/ publishes
#     both keys; --previous is refused, naming the fault and leaving the
#     directory as it was, with a file its SHA256SUMS does not list, a file
#     of another SHA-256, a listed file missing, a signature by a key not
#     published, and a release of the version being made.
#
# usage: release.sh <source dir> <version> <.deb version> <RPM version> <Arch version> <package dir>...
# shellcheck source=../lib/lib.sh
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
export GIT_AUTHOR_NAME=maintainer GIT_AUTHOR_EMAIL=maintainer@example.invalid
export GIT_COMMITTER_NAME=maintainer GIT_COMMITTER_EMAIL=maintainer@example.invalid

# The stand-ins for the C library's source packages.
sources_dir=$scratch/sources
mkdir "$sources_dir"
wanted=$(bash "$source_dir/packaging/c-library-sources" --wanted) || fail "c-library-sources --wanted"
optional=()
while read -r pair need; do
  if [[ $need != required ]]; then
    optional+=("$pair")
    continue
  fi
  name=${pair%%=*}_${pair#*=}
  echo "a stand-in for the source of $pair" >"$sources_dir/$name.tar.xz"
  printf 'Format: 3.0 (native)\nSource: %s\nVersion: %s\nChecksums-Sha256:\n %s %s %s\n' "${pair%%=*}" "${pair#*=}" \
    "$(sha256sum <"$sources_dir/$name.tar.xz" | cut -d' ' -f1)" "$(stat -c %s "$sources_dir/$name.tar.xz")" \
    "$name.tar.xz" >"$sources_dir/$name.dsc"
done <<<"$wanted"
sources=(--c-library-sources "$sources_dir")

export GNUPGHOME=$scratch/gnupg
gnupg_home "$GNUPGHOME"
now=$(date +%s)
key=$(new_key "$GNUPGHOME" release $((now - 2 * 86400)) 30d)
next_key=$(new_key "$GNUPGHOME" "next release" $((now - 86400)) 2y)
expired_key=$(new_key "$GNUPGHOME" expired $((now - 10 * 86400)) 1d)
expired_on=$(date -u -d "@$((now - 9 * 86400))" +%Y-%m-%d)
export STALEWOOD_SIGNING_KEY=$key
# odd_key NAME ALGORITHM [GPG OPTION...]: a signing key RPM on RHEL 8 and 9
# cannot use, without a passphrase.
odd_key() {
  local name=$1 algorithm=$2
  shift 2
  gpg --batch --quiet --passphrase '' "$@" --quick-gen-key "$name <test@example.invalid>" "$algorithm" sign never 2>/dev/null
  gpg --batch --with-colons --list-keys "$name <test@example.invalid>" | awk -F: '$1 == "fpr" { print $10; exit }'
}
ed25519_key=$(odd_key ed25519 ed25519)
ecdsa_key=$(odd_key ecdsa nistp256)
rsa1024_key=$(odd_key rsa1024 rsa1024)
sha1_key=$(odd_key sha1 rsa2048 --cert-digest-algo SHA1)
sha1_binding_key=$(odd_key "sha1 binding" rsa2048)
gpg --batch --quiet --passphrase '' --cert-digest-algo SHA1 --quick-add-key "$sha1_binding_key" rsa2048 encr never 2>/dev/null

# The maintainer's checkout, with the commit of the version's release.
m=$scratch/maintainer
step git clone --quiet "$source_dir" "$m"
step bash "$m/packaging/bump-version" "$version"
git -C "$m" diff --quiet || step git -C "$m" commit --quiet -am "stalewood $version"
for clone in a b; do
  step git clone --quiet "$m" "$scratch/$clone"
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
for pair in "${optional[@]}"; do
  grep -qF "not in Debian's archive any more: $pair;" "$scratch/a.log" || fail "the release does not name $pair, which it lacks"
done
mkdir "$scratch/b-dist"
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
  "stalewood-$version-linux-armv7.tar.gz")
for file in "$sources_dir"/*; do
  expected+=("${file##*/}")
done
expected+=("stalewood-$version-site-index.tar.gz")
for name in "${expected[@]}"; do
  [[ -f $dist/$name ]] || fail "no $name in the release"
done
keyring_debs=("$dist"/stalewood-archive-keyring_*_all.deb)
((${#keyring_debs[@]} == 1)) && [[ -f ${keyring_debs[0]} ]] ||
  fail "not one stalewood-archive-keyring package in the release: ${keyring_debs[*]##*/}"
(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS")
present=$(cd "$dist" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\n' | sort)
[[ $listed == "$present" ]] || fail "SHA256SUMS lists $listed, the release holds $present"
cmp -s "$dist/SHA256SUMS" "$dist/site/SHA256SUMS" && fail "site/SHA256SUMS is the release's, not the site's own"
(cd "$dist/site" && sha256sum --strict --quiet -c --ignore-missing SHA256SUMS) || fail "sha256sum -c in site/"
for rpm in "$dist"/*.rpm; do
  cmp -s "$rpm" "$dist/site/rpm/${rpm##*/}" || fail "${rpm##*/} is not site/rpm/'s signed one"
done

# Every signature, against the published key alone; SHA256SUMS.asc by the
# signing subkey of the key, whose primary key only certifies.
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
signer=$(gpgv --status-fd 1 --keyring "$public" "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" 2>/dev/null |
  awk '$2 == "VALIDSIG" { print $3, $NF }')
subkey=$(gpg --batch --with-colons --list-keys "$key" | awk -F: '$1 == "sub" { getline; print $10 }')
[[ $signer == "$subkey $key" ]] || fail "SHA256SUMS.asc is signed by $signer, not by the subkey $subkey of $key"
[[ $(gpg --batch --with-colons --show-keys "$public" | awk -F: '$1 == "pub" || $1 == "sub" { print $1, $4, $3, $12 }') == \
   "pub 1 4096 cSC"$'\n'"sub 1 4096 s" ]] || fail "the published key is not an RSA 4096 primary key that only certifies with a signing subkey"
rpmdb=$scratch/rpmdb
rpm --dbpath "$rpmdb" --import "$dist/site/stalewood.asc" || fail "rpm --import stalewood.asc"
for rpm in "$dist"/*.rpm; do
  checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm" 2>&1) && [[ $checked == *"digests signatures OK"* ]] ||
    fail "rpm --checksig: $checked"
done
dpkg-deb --fsys-tarfile "${keyring_debs[0]}" | tar -xOf - ./usr/share/keyrings/stalewood-archive-keyring.gpg |
  cmp -s - "$public" || fail "the keyring package does not hold the published key"
notes=$dist/release-notes.md
changelog=$scratch/a/CHANGELOG.md
grep -qx "## \[$version\] - .*" "$changelog" && grep -q "$key" "$notes" &&
  grep -qxF -e "$(awk '/^- /{ print; exit }' "$changelog")" "$notes" ||
  fail "release-notes.md is not the version's CHANGELOG.md section with the key: $(cat "$notes")"
# dnf names the key by its signing subkey: the notes name that one too.
subkey=$(gpg --batch --with-colons --with-subkey-fingerprint --list-keys "$key" 2>/dev/null |
  awk -F: '$1 == "sub" { getline; print $10; exit }')
[[ -n $subkey ]] && grep -q "$subkey" "$notes" ||
  fail "release-notes.md does not name the signing subkey ${subkey:-(none found)}: $(cat "$notes")"
tr '\n' ' ' <"$notes" | grep -qF "each with a signature of its own: SHA256SUMS (SHA256SUMS.asc), the source archive" &&
  tr '\n' ' ' <"$notes" | grep -qF "have no signature of their own: each is listed with its SHA-256 in the signed SHA256SUMS" ||
  fail "release-notes.md does not say which files carry a signature of their own: $(cat "$notes")"

# refused WHAT PATTERN [VARIABLE=VALUE...]: the release in $checkout (clone
# b), with the arguments of $arguments, in an environment changed so, fails
# with a message matching PATTERN within $limit seconds, writes no
# $scratch/refused and nothing in the checkout.
checkout=$scratch/b
arguments=(--out "$scratch/refused" "${package_dirs[@]}" "${sources[@]}")
limit=1
times=
refused() {
  local what=$1 pattern=$2 message start took
  shift 2
  touch "$scratch/marker"
  start=$EPOCHREALTIME
  if message=$(cd "$checkout" && env "$@" packaging/release "${arguments[@]}" 2>&1); then
    fail "$what: the release was made"
  elif [[ $message != *"$pattern"* ]]; then
    fail "$what: the message does not say \"$pattern\": $message"
  fi
  took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  times+=" $took"
  awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t < l) }' || fail "$what: refused after $took s"
  [[ -e $scratch/refused ]] && fail "$what: $scratch/refused was written"
  rm -rf "$scratch/refused"
  written=$(find "$checkout" -newer "$scratch/marker" ! -path '*/.git/*' ! -path '*/.git')
  [[ -z $written ]] || fail "$what: written in the checkout: $written"
}
# listing DIR: what DIR holds, with each file's SHA-256.
listing() { (cd "$1" && find . -printf '%y %p\n' | sort && find . -type f -exec sha256sum {} + | sort); }
# refused_out WHAT DIR: refused with --out DIR, which holds what it held.
refused_out() {
  local before
  before=$(listing "$2")
  arguments=(--out "$2" "${package_dirs[@]}" "${sources[@]}")
  refused "$1" "exists and is not an empty directory"
  arguments=(--out "$scratch/refused" "${package_dirs[@]}" "${sources[@]}")
  [[ $(listing "$2") == "$before" ]] || fail "$1: --out changed"
}
mkdir "$scratch/full"
echo "what was there" >"$scratch/full/kept"
refused_out "an --out with a file in it" "$scratch/full"
refused_out "the checkout as --out" "$scratch/b"
echo "a file" >"$scratch/file"
before=$(sha256sum "$scratch/file")
arguments=(--out "$scratch/file" "${package_dirs[@]}" "${sources[@]}")
refused "a file as --out" "exists and is not an empty directory"
arguments=(--out "$scratch/refused" "${package_dirs[@]}" "${sources[@]}")
[[ $(sha256sum "$scratch/file") == "$before" ]] || fail "a file as --out: the file changed"

echo change >>"$scratch/b/README.md"
refused "a changed file" "not committed"
git -C "$scratch/b" checkout --quiet README.md
git -C "$scratch/b" tag v99.0.0
refused "a tag of another version" "HEAD is tagged v99.0.0, but CMakeLists.txt says version $version"
git -C "$scratch/b" tag -d v99.0.0 >/dev/null
# CHANGELOG.md changed by a sed script and committed: SCRIPT@WHAT@PATTERN.
v=${version//./\\.}
while IFS='@' read -r script what pattern; do
  sed -i -E "$script" "$scratch/b/CHANGELOG.md"
  git -C "$scratch/b" commit --quiet -am "$what"
  refused "$what" "$pattern"
  git -C "$scratch/b" reset --quiet --hard "v$version"
done <<EOF
s/^## \[$v\] - /## [0.0.0] - /@no section of the version@no section "## [$version] - <date>"
/^## \[$v\] - /,/^## \[[0-9]/{/^## \[[0-9]/!{/^(#|$)/!d}}@a section without notes@has no notes
s/^## \[Unreleased\]$/## [Unreleased]\n\n- A change not in any release./@notes under Unreleased@notes under "## [Unreleased]"
EOF
early_times=$times
times=
refused "no key" "STALEWOOD_SIGNING_KEY is not set" -u STALEWOOD_SIGNING_KEY
refused "a key not in the keyring" "no secret key" STALEWOOD_SIGNING_KEY=0123456789ABCDEF0123456789ABCDEF01234567
refused "an expired key" "expired on $expired_on" STALEWOOD_SIGNING_KEY="$expired_key"
wanted_key="The release key must be RSA of 2048 bits or more"
refused "an Ed25519 key" "its primary key is EdDSA (ed25519). $wanted_key" STALEWOOD_SIGNING_KEY="$ed25519_key"
refused "an ECDSA key" "its primary key is ECDSA (nistp256). $wanted_key" STALEWOOD_SIGNING_KEY="$ecdsa_key"
refused "an RSA 1024 key" "its primary key is RSA of 1024 bits. $wanted_key" STALEWOOD_SIGNING_KEY="$rsa1024_key"
refused "a SHA-1 self-signature" "a user ID's self-signature is made with SHA-1. $wanted_key" STALEWOOD_SIGNING_KEY="$sha1_key"
refused "a SHA-1 binding signature" "a subkey's binding signature is made with SHA-1. $wanted_key" \
  STALEWOOD_SIGNING_KEY="$sha1_binding_key"
refused "an Ed25519 key published beside" "the key $ed25519_key is one that RPM on RHEL 8 and 9 cannot use" \
  STALEWOOD_PUBLISHED_KEYS="$ed25519_key"
key_times=$times
times=
limit=5

# The C library's sources, each fault in a copy: WHAT|PATTERN|COMMAND (run
# in the copy).
glibc_dsc=$(cd "$sources_dir" && echo glibc_*.dsc)
glibc=$(awk '$1 ~ /^glibc=/ && $2 == "required" { print $1 }' <<<"$wanted")
while IFS='|' read -r what pattern command; do
  rm -rf "$scratch/odd-sources" && cp -a "$sources_dir" "$scratch/odd-sources"
  (cd "$scratch/odd-sources" && eval "$command")
  before=$(listing "$scratch/odd-sources")
  arguments=(--out "$scratch/refused" "${package_dirs[@]}" --c-library-sources "$scratch/odd-sources")
  refused "$what" "$pattern"
  [[ $(listing "$scratch/odd-sources") == "$before" ]] || fail "$what: the sources changed"
done <<EOF
a .dsc of another version|is the source package glibc=2.0-1, not one of this build's C library|sed 's/^Version: .*/Version: 2.0-1/' $glibc_dsc >glibc_2.0-1.dsc
an archive no .dsc names|stray.tar.xz in $scratch/odd-sources is neither|echo stray >stray.tar.xz
an archive of another SHA-256|is not the file $glibc_dsc names|echo changed >>${glibc_dsc%.dsc}.tar.xz
a required .dsc missing|lacks the source packages of this build's C library $glibc |rm $glibc_dsc ${glibc_dsc%.dsc}.tar.xz
EOF
# The packages, each fault in a copy of the first --packages-from
# directory: WHAT|PATTERN|COMMAND (run in the copy).
while IFS='|' read -r what pattern command; do
  rm -rf "$scratch/odd-packages" && cp -a "${package_dirs[1]}" "$scratch/odd-packages"
  (cd "$scratch/odd-packages" && eval "$command")
  before=$(listing "$scratch/odd-packages")
  arguments=(--out "$scratch/refused" --packages-from "$scratch/odd-packages" "${package_dirs[@]:2}" "${sources[@]}")
  refused "packages with $what" "$pattern"
  [[ $(listing "$scratch/odd-packages") == "$before" ]] || fail "packages with $what: the directory changed"
done <<EOF
another version's listed|SHA256SUMS lists stalewood_0.0.9-1_amd64.deb, which is not of $version|echo old >stalewood_0.0.9-1_amd64.deb && sha256sum stalewood_0.0.9-1_amd64.deb >>SHA256SUMS
one that differs from its line|a package differs from its line in SHA256SUMS|echo changed >>$(cd "${package_dirs[1]}" && echo *.deb)
EOF
arguments=(--out "$scratch/refused" "${package_dirs[@]}" "${sources[@]}")

# Two releases in a row in the maintainer's checkout.
r1=$scratch/r1
(cd "$m" && packaging/release --out "$r1" "${sources[@]}") >"$scratch/r1.log" 2>&1 ||
  { cat "$scratch/r1.log"; fail "the first release in the maintainer's checkout"; finish; }
# The files of its release page.
previous=$scratch/previous
mkdir "$previous"
find "$r1" -maxdepth 1 -type f -exec cp -p {} "$previous/" \;
previous_listing=$(listing "$previous")
checkout=$m
arguments=(--out "$scratch/refused" --previous "$previous" "${sources[@]}")
refused "--previous of the version being made" "--previous $previous is a release of $version, this one"
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
sed -i 's/^## \[Unreleased\]$/## [Unreleased]\n\n### Fixed\n\n- What the next version mends./' "$m/CHANGELOG.md"
step git -C "$m" commit --quiet -am "A note for the next version"
step bash "$m/packaging/bump-version" "$next"
step git -C "$m" commit --quiet -am "stalewood $next"
# --previous, each fault in a copy: WHAT|PATTERN|COMMAND (run in the copy).
deb=stalewood_${deb_version}_amd64.deb
while IFS='|' read -r what pattern command; do
  rm -rf "$scratch/odd-previous" && cp -a "$previous" "$scratch/odd-previous"
  (cd "$scratch/odd-previous" && eval "$command")
  before=$(listing "$scratch/odd-previous")
  arguments=(--out "$scratch/refused" --previous "$scratch/odd-previous" "${sources[@]}")
  refused "--previous with $what" "$pattern" STALEWOOD_SIGNING_KEY="$next_key" STALEWOOD_PUBLISHED_KEYS="$key"
  [[ $(listing "$scratch/odd-previous") == "$before" ]] || fail "--previous with $what: the directory changed"
done <<EOF
a file it does not list|extra.deb is not a file its SHA256SUMS lists|echo extra >extra.deb
a file of another SHA-256|files differ from their SHA-256 in its SHA256SUMS: $deb|echo changed >>$deb
a listed file missing|$deb, which its SHA256SUMS lists, is not there|rm $deb
EOF
arguments=(--out "$scratch/refused" --previous "$previous" "${sources[@]}")
refused "--previous signed by a key not published" "its SHA256SUMS.asc is no good signature" \
  STALEWOOD_SIGNING_KEY="$next_key"
r2=$scratch/r2
(cd "$m" && STALEWOOD_SIGNING_KEY=$next_key STALEWOOD_PUBLISHED_KEYS=$key \
   packaging/release --out "$r2" --previous "$previous" "${sources[@]}") >"$scratch/r2.log" 2>&1 ||
  { cat "$scratch/r2.log"; fail "the second release in the maintainer's checkout"; finish; }
[[ $(listing "$previous") == "$previous_listing" ]] || fail "--previous $previous changed"
old="stalewood[-_]${version//./\\.}[-_.]"
[[ -f $m/build/release/stalewood_${deb_version}_amd64.deb ]] ||
  fail "cpack left no package of $version in build/release: the case is not the one a maintainer meets"
stale=$(cd "$r2" && find . -maxdepth 1 -type f -printf '%P\n' | grep -E "^$old")
[[ -z $stale ]] || fail "the release of $next holds files of $version: $stale"
grep -E "  $old" "$r2/SHA256SUMS" && fail "the SHA256SUMS of $next lists files of $version"
for dir in "$m"/build/release "$m"/build/release-arm64 "$m"/build/release-armhf; do
  grep -vE "  stalewood[-_]${next//./\\.}[-_]" "$dir/SHA256SUMS" && fail "${dir#"$m"/}/SHA256SUMS lists another version's"
done
(cd "$r2" && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c the SHA256SUMS of $next"
for release in "$r1:$version" "$r2:$next"; do
  dir=${release%:*}
  tar -xzf "$dir/stalewood-${release#*:}-linux-x86_64.tar.gz" -C "$scratch" --strip-components=2 --wildcards '*/bin/stalewood'
  screen=$("$scratch/stalewood" -version | head -1)
  [[ $screen == "==> Quorvex Labs / stalewood v${release#*:} <==" ]] || fail "the tool of ${release#*:} shows $screen"
  rm "$scratch/stalewood"
done
grep -qE "^STALEWOOD_PREVIOUS_DIRS:[A-Z]+=/[^;]+$" "$m/build/release/CMakeCache.txt" ||
  fail "the repositories target was not handed one earlier release: $(grep PREVIOUS "$m/build/release/CMakeCache.txt")"
keyring_debs=("$r2"/stalewood-archive-keyring_*_all.deb)
((${#keyring_debs[@]} == 1)) || fail "not one stalewood-archive-keyring package in the release of $next: ${keyring_debs[*]##*/}"
verify_next=$(gpgv --status-fd 1 --keyring "$r2/site/stalewood-archive-keyring.gpg" "$r2/SHA256SUMS.asc" "$r2/SHA256SUMS" 2>/dev/null |
  awk '$2 == "VALIDSIG" { print $NF }')
[[ $verify_next == "$next_key" ]] || fail "the SHA256SUMS of $next is not signed by the next key: $verify_next"
published=$(gpg --batch --with-colons --show-keys "$r2/site/stalewood-archive-keyring.gpg" | awk -F: '$1 == "pub" { getline; print $10 }' | sort)
[[ $published == "$(printf '%s\n' "$key" "$next_key" | sort)" ]] || fail "the site of $next publishes $published"

finish "packaging/release: every file, signed and listed; two clones, the same bytes; one private TMPDIR directory; refusals in$early_times s, the keys' in$key_times s, the others' in$times s; $version then $next in one checkout"
