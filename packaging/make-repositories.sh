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

key=${STALEWOOD_SIGNING_KEY:-}
if [[ -z $key ]]; then
  die "STALEWOOD_SIGNING_KEY is not set, so nothing was written. Set it to the fingerprint of the release's signing key, whose secret part is in GnuPG's keyring (GNUPGHOME, else ~/.gnupg); gpg --list-secret-keys --with-colons prints it on the line that starts with fpr. CONTRIBUTING.md says how a release is made."
fi
if ! [[ $key =~ ^([0-9A-Fa-f]{40}|[0-9A-Fa-f]{64})$ ]]; then
  die "STALEWOOD_SIGNING_KEY must be the key's whole fingerprint (40 hexadecimal digits), not \"$key\"; nothing was written"
fi
if ! gpg --batch --list-secret-keys "$key" >/dev/null 2>&1; then
  die "no secret key $key in GnuPG's keyring (${GNUPGHOME:-~/.gnupg}); nothing was written"
fi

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

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)}
[[ $epoch =~ ^[0-9]+$ ]] || die "set SOURCE_DATE_EPOCH: $source_dir is no Git checkout"
# gpg signs at a time only with what the key was then: no signature can be
# older than the key, its signing subkey, or the newest of its own
# signatures on them (which may have moved its expiry, say).
created=$(gpg --batch --with-colons --list-sigs "$key" 2>/dev/null | awk -F: '
  $1 == "pub" { self = $5 }
  $1 == "pub" || $1 == "sub" || ($1 == "sig" && $5 == self) { if ($6 > t) t = $6 }
  END { print t + 0 }')
if ((created > epoch)); then
  epoch=$created
fi

tree=$out.new
log=$(mktemp)
trap 'rm -rf "$tree" "$log"' EXIT
rm -rf "$tree"
mkdir -p "$tree"

# gpg signing with the release key at the time fixed above; its warning
# about that time is kept out of the output.
sign() {
  if ! gpg --batch --quiet --faked-system-time "$epoch!" --local-user "$key" --digest-algo SHA512 "$@" 2>"$log"; then
    cat "$log" >&2
    die "gpg could not sign with $key"
  fi
}

gpg --batch --export --export-options export-minimal "$key" >"$tree/stalewood-archive-keyring.gpg"
gpg --batch --armor --export --export-options export-minimal "$key" >"$tree/stalewood.asc"

# apt: one Packages index for each architecture of the .debs.
if ((${#debs[@]})); then
  pool=pool/main/s/stalewood
  mkdir -p "$tree/apt/$pool"
  cp "${debs[@]}" "$tree/apt/$pool/"
  architectures=$(for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Architecture; done | sort -u | tr '\n' ' ')
  architectures=${architectures% }
  dists=$tree/apt/dists/stable
  for arch in $architectures; do
    mkdir -p "$dists/main/binary-$arch"
    (cd "$tree/apt" && apt-ftparchive --arch "$arch" packages "$pool") >"$dists/main/binary-$arch/Packages"
    gzip -9nk "$dists/main/binary-$arch/Packages"
  done
  release=APT::FTPArchive::Release
  (cd "$dists" && apt-ftparchive -o "$release::Origin=stalewood" -o "$release::Label=stalewood" \
    -o "$release::Suite=stable" -o "$release::Codename=stable" -o "$release::Components=main" \
    -o "$release::Architectures=$architectures" -o "$release::Date=$(date -u -R -d "@$epoch")" \
    -o "$release::Description=stalewood, the branch age report for Git repositories" \
    release .) >"$log"
  mv "$log" "$dists/Release"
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
      members=$(mktemp -d)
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
) >"$log"
mv "$log" "$tree/SHA256SUMS"
sign --detach-sign --armor --output "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS"

chmod -R u=rwX,go=rX "$tree"
find "$tree" -exec touch --no-dereference --date="@$epoch" {} +
rm -rf "$out"
mv "$tree" "$out"
echo "repositories: $out, signed by $key, for $url:"
(cd "$out" && find . -type f | sort | sed 's|^\./|  |')
