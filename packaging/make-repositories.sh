#!/usr/bin/env bash
# Run by the repositories target (packaging/repositories.cmake): writes the
# signed package repositories of a release, a static tree that any web
# server can serve as it is, from the packages that packaging made.
#
#   apt/    a Debian repository, suite "stable", component "main": the .debs
#           in pool/main/s/stalewood/, dists/stable/Release with InRelease
#           and Release.gpg;
#   rpm/    the RPMs, each a signed copy of the one packaging made, and
#           repodata/ with repomd.xml.asc; stalewood.repo for dnf and zypper;
#   arch/   a pacman repository for each machine (arch/x86_64/, ...): the
#           packages, each with its detached .sig, and the database
#           stalewood.db and stalewood.files, each with its .sig;
#   the public key (stalewood-archive-keyring.gpg, stalewood.asc), the
#   portable archives, and SHA256SUMS of every package and archive as
#   published, with its signature SHA256SUMS.asc.
#
# The key is the one STALEWOOD_SIGNING_KEY names by its fingerprint, in
# GnuPG's keyring (GNUPGHOME, else ~/.gnupg); only its public part is
# written. The packages in the package directories are read, never changed.
# The tree is made beside the output directory and takes its place only when
# whole, so a failed run leaves the last tree as it was.
#
# Two runs with the same packages and key write the same bytes: every
# signature is dated the release's date (SOURCE_DATE_EPOCH, else the last
# commit's date, as for the packages), or the date of the key's newest
# part if that is later, and so is every date and time stamp in the tree.
#
# usage: make-repositories.sh <source dir> <output dir> <url> <package dir>...
#   a package directory may be a pattern (build/release-*), matched here.
set -euo pipefail
export LC_ALL=C
umask 022

source_dir=$1
out=$2
url=${3%/}
shift 3

die() {
  echo "repositories: $*" >&2
  exit 1
}
# One private directory for every temporary file, this script's and its
# tools' (TMPDIR), removed on exit.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
# shellcheck source=signing.sh
source "$(dirname "$0")/signing.sh"
check_signing_key

# Every package and archive in the package directories, by name.
declare -A found=()
debs=() rpms=() pacman_packages=() archives=()
IFS=
for pattern in "$@"; do
  for dir in $pattern; do
    [[ -d $dir ]] || continue
    # What packaging made must reach the tree as it was made.
    if [[ -f $dir/SHA256SUMS ]] &&
       ! (cd "$dir" && sha256sum --quiet --strict --check --ignore-missing SHA256SUMS); then
      die "$dir: a package differs from its line in SHA256SUMS; make the packages again"
    fi
    for file in "$dir"/*.deb "$dir"/*.rpm "$dir"/*.pkg.tar.zst "$dir"/*.tar.gz; do
      [[ -f $file ]] || continue
      name=${file##*/}
      if [[ -n ${found[$name]:-} ]]; then
        die "two packages named $name: ${found[$name]} and $file"
      fi
      found[$name]=$file
      case $name in
        *.deb) debs+=("$file") ;;
        *.rpm) rpms+=("$file") ;;
        *.pkg.tar.zst) pacman_packages+=("$file") ;;
        *) archives+=("$file") ;;
      esac
    done
  done
done
unset IFS
if ((${#found[@]} == 0)); then
  die "no packages in $*: make them first with cpack (doc/install.md); nothing was written"
fi

needed=(gpg sha256sum tar gzip)
((${#debs[@]})) && needed+=(dpkg-deb apt-ftparchive)
((${#rpms[@]})) && needed+=(rpmsign createrepo_c)
((${#pacman_packages[@]})) && needed+=(repo-add bsdtar)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || die "$tool is not installed; nothing was written"
done

signing_epoch "$source_dir"

tree=$out.new
log=$work/log
trap 'rm -rf "$work" "$tree"' EXIT
rm -rf "$tree"
mkdir -p "$tree"

# The published keys: the signing key, and those STALEWOOD_PUBLISHED_KEYS
# names (fingerprints, by spaces) beside it, such as the next release key.
read -ra published <<<"${STALEWOOD_PUBLISHED_KEYS:-}"
published=("$key" "${published[@]}")
gpg --batch --export --export-options export-minimal "${published[@]}" >"$tree/stalewood-archive-keyring.gpg"
gpg --batch --armor --export --export-options export-minimal "${published[@]}" >"$tree/stalewood.asc"

# apt: one Packages index for each architecture of the .debs.
if ((${#debs[@]})); then
  pool=pool/main/s/stalewood
  mkdir -p "$tree/apt/$pool"
  cp "${debs[@]}" "$tree/apt/$pool/"
  # stalewood-archive-keyring installs the published keys where the
  # .sources file's Signed-By points, so that an extended or added key
  # reaches apt with an upgrade. Its version is the date of the keys' newest
  # part, which a new key, subkey or expiry moves on.
  keyring_version=$(date -u -d "@$(newest_part "${published[@]}")" +%Y.%m.%d.%H%M%S)
  keyring=$work/keyring
  mkdir -p "$keyring/DEBIAN" "$keyring/usr/share/keyrings" "$keyring/usr/share/doc/stalewood-archive-keyring"
  cp "$tree/stalewood-archive-keyring.gpg" "$keyring/usr/share/keyrings/"
  cp "$source_dir/LICENSE" "$keyring/usr/share/doc/stalewood-archive-keyring/copyright"
  cat >"$keyring/DEBIAN/control" <<EOF
Package: stalewood-archive-keyring
Version: $keyring_version
Architecture: all
Maintainer: $(dpkg-deb --field "${debs[0]}" Maintainer)
Section: misc
Priority: optional
Multi-Arch: foreign
Description: OpenPGP keys of the stalewood package repository
 The keys that sign the stalewood apt repository, in
 /usr/share/keyrings/stalewood-archive-keyring.gpg, where its .sources
 entry's Signed-By points. A new or extended key comes with an upgrade.
EOF
  chmod -R u=rwX,go=rX "$keyring"
  find "$keyring" -exec touch --no-dereference --date="@$epoch" {} +
  mkdir -p "$tree/apt/pool/main/s/stalewood-archive-keyring"
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zgzip -z9 --build "$keyring" \
    "$tree/apt/pool/main/s/stalewood-archive-keyring/stalewood-archive-keyring_${keyring_version}_all.deb" >/dev/null
  architectures=$(for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Architecture; done | sort -u | tr '\n' ' ')
  architectures=${architectures% }
  dists=$tree/apt/dists/stable
  for arch in $architectures; do
    mkdir -p "$dists/main/binary-$arch"
    (cd "$tree/apt" && apt-ftparchive --arch "$arch" packages pool) >"$dists/main/binary-$arch/Packages"
    gzip -9nk "$dists/main/binary-$arch/Packages"
  done
  release=APT::FTPArchive::Release
  (cd "$dists" && apt-ftparchive -o "$release::Origin=stalewood" -o "$release::Label=stalewood" \
    -o "$release::Suite=stable" -o "$release::Codename=stable" -o "$release::Components=main" \
    -o "$release::Architectures=$architectures" -o "$release::Date=$(date -u -R -d "@$epoch")" \
    -o "$release::Description=stalewood, the branch age report for Git repositories" \
    release .) >"$work/Release"
  mv "$work/Release" "$dists/Release"
  sign --clearsign --output "$dists/InRelease" "$dists/Release"
  sign --detach-sign --armor --output "$dists/Release.gpg" "$dists/Release"
fi

# rpm: signed copies (rpmsign signs in place), then the metadata, signed.
if ((${#rpms[@]})); then
  mkdir -p "$tree/rpm"
  cp "${rpms[@]}" "$tree/rpm/"
  for rpm in "$tree"/rpm/*.rpm; do
    if ! rpmsign --addsign --define "_gpg_name $key" --define "__gpg $(command -v gpg)" \
         --define "_gpg_digest_algo sha512" \
         --define "_gpg_sign_cmd_extra_args --batch --faked-system-time $epoch!" "$rpm" >"$log" 2>&1; then
      cat "$log" >&2
      die "rpmsign could not sign $rpm"
    fi
  done
  # createrepo_c records each file's time.
  touch -d "@$epoch" "$tree"/rpm/*.rpm
  createrepo_c --quiet --no-database --revision "$epoch" --set-timestamp-to-revision \
    --general-compress-type gz "$tree/rpm" >"$log" 2>&1 || { cat "$log" >&2; die "createrepo_c failed"; }
  sign --detach-sign --armor --output "$tree/rpm/repodata/repomd.xml.asc" "$tree/rpm/repodata/repomd.xml"
  cat >"$tree/rpm/stalewood.repo" <<EOF
[stalewood]
name=stalewood
baseurl=$url/rpm
type=rpm-md
enabled=1
gpgcheck=1
repo_gpgcheck=1
gpgkey=$url/stalewood.asc
EOF
fi

# pacman: a database for each machine. repo-add writes its members with the
# time and owner of the moment, so the database is packed again as the
# .deb is (packaging/finish-packages.cmake), then signed as repo-add --sign
# would sign it. A web server serves no links: the short names are copies.
if ((${#pacman_packages[@]})); then
  for package in "${pacman_packages[@]}"; do
    name=${package##*/}
    machine=${name%.pkg.tar.zst}
    machine=${machine##*-}
    mkdir -p "$tree/arch/$machine"
    cp "$package" "$tree/arch/$machine/"
    sign --detach-sign --no-armor --output "$tree/arch/$machine/$name.sig" "$tree/arch/$machine/$name"
  done
  for dir in "$tree"/arch/*; do
    repo-add --quiet "$dir/stalewood.db.tar.gz" "$dir"/*.pkg.tar.zst >"$log" 2>&1 ||
      { cat "$log" >&2; die "repo-add failed"; }
    for db in stalewood.db stalewood.files; do
      members=$work/members
      mkdir "$members"
      tar -xzf "$dir/$db.tar.gz" -C "$members"
      (cd "$members" && ls -A) >"$log"
      mapfile -t top <"$log"
      tar --create --file=- --directory="$members" --sort=name --format=gnu --owner=root:0 --group=root:0 \
        --mtime="@$epoch" -- "${top[@]}" | gzip -9n >"$dir/$db.tar.gz"
      rm -rf "${members:?}" "$dir/$db"
      cp "$dir/$db.tar.gz" "$dir/$db"
      sign --detach-sign --no-armor --output "$dir/$db.tar.gz.sig" "$dir/$db.tar.gz"
      cp "$dir/$db.tar.gz.sig" "$dir/$db.sig"
    done
    rm -f "$dir"/*.old "$dir"/*.old.sig
  done
fi

# The archives at the top, and the list of every package as published.
((${#archives[@]})) && cp "${archives[@]}" "$tree/"
(
  cd "$tree"
  find . -type f \( -name '*.deb' -o -name '*.rpm' -o -name '*.pkg.tar.zst' -o -name '*.tar.gz' \) \
    ! -path './arch/*/stalewood.*' -print0 | xargs -0 sha256sum | sed 's|  .*/|  |' | sort -k2
) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$tree/SHA256SUMS"
sign --detach-sign --armor --output "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS"

chmod -R u=rwX,go=rX "$tree"
find "$tree" -exec touch --no-dereference --date="@$epoch" {} +
rm -rf "$out"
mv "$tree" "$out"
echo "repositories: $out, signed by $key, for $url:"
(cd "$out" && find . -type f | sort | sed 's|^\./|  |')
