#!/usr/bin/env bash
# Run by the repositories target (packaging/repositories.cmake): writes the
# signed package repositories of a release, a static tree that any web
# server can serve as it is, from the packages that packaging made and
# those of every earlier release (--previous), so that every version stays
# installable:
#
#   apt/    a Debian repository, suite "stable", component "main": every
#           version's .debs in pool/main/s/stalewood/, the Packages indexes
#           listing them all, dists/stable/Release (Acquire-By-Hash: yes)
#           with InRelease and Release.gpg, and each index also under
#           by-hash/SHA256/<its hash> beside it, the earlier releases' too,
#           so that a client holding an older Release still finds the
#           indexes it names;
#   rpm/    every version's RPMs, this release's each a signed copy of the
#           one packaging made, and repodata/ listing them all (the earlier
#           releases' metadata files kept beside), with repomd.xml.asc and
#           the public key as repomd.xml.key, where zypper looks for it;
#           stalewood.repo for dnf and zypper;
#   arch/   a pacman repository for each machine (arch/x86_64/, ...): every
#           version's packages, each with its detached .sig, and the
#           database stalewood.db and stalewood.files, each with its .sig,
#           naming the highest version (a client whose database is older
#           still finds the package it names);
#   the public key (stalewood-archive-keyring.gpg, stalewood.asc), every
#   version's portable archives, index.html (what the site is, how to add
#   each repository, the key's fingerprint, a link to each archive), and
#   SHA256SUMS of every file the tree holds, by its path there, with its
#   signature SHA256SUMS.asc.
#
# Only the files a package directory's SHA256SUMS lists are published, each
# checked against its line; a directory without SHA256SUMS has none. An
# earlier release's directory (--previous, its files as its release page
# has them) gives its packages by their names in its SHA256SUMS, checked
# the same way, and its site index archive,
# stalewood-<version>-site-index.tar.gz: the files of its tree that no
# release page carries and no later run can make again (apt's by-hash
# indexes, the RPM metadata files, the pacman packages' signatures).
# --site-index FILE writes this tree's. A file published before is
# published as it was: one that this release makes again must come out the
# same, or the run fails (a version is published once), but for
# stalewood-archive-keyring's .deb and a package's .sig, where the one
# published before is kept. So the tree is the union of every release given
# and the same whichever of them is made last.
#
# The key is the one STALEWOOD_SIGNING_KEY names by its fingerprint, in
# GnuPG's keyring (GNUPGHOME, else ~/.gnupg); only its public part is
# written. The packages in the package directories are read, never changed.
# The tree is made beside the output directory and takes its place only when
# whole, so a failed run leaves the last tree as it was.
#
# Two runs with the same packages and key write the same bytes: this
# release's packages are signed at the release's date (SOURCE_DATE_EPOCH,
# else the last commit's date, as for the packages, or the date of the key's
# newest part if that is later); the indexes, their signatures and every
# date and time stamp in the tree at the latest of that date and those of
# the earlier releases' trees, so that the tree's date never goes back.
#
# usage: make-repositories.sh [--previous DIR]... [--site-index FILE]
#                             <source dir> <output dir> <url> <package dir>...
#   a package directory may be a pattern (build/release-*), matched here.
set -euo pipefail
export LC_ALL=C
umask 022

die() {
  echo "repositories: $*" >&2
  exit 1
}
usage="usage: make-repositories.sh [--previous DIR]... [--site-index FILE] <source dir> <output dir> <url> <package dir>..."
previous=()
site_index=
while (($#)); do
  case $1 in
    --previous) previous+=("$(realpath "${2:?--previous needs a directory}")"); shift 2 ;;
    --site-index) site_index=$(realpath -m "${2:?--site-index needs a file}"); shift 2 ;;
    -*) die "$usage" ;;
    *) break ;;
  esac
done
(($# >= 4)) || die "$usage"
source_dir=$1
out=$2
url=${3%/}
shift 3

# One private directory for every temporary file, this script's and its
# tools' (TMPDIR), removed on exit.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
# shellcheck source=signing.sh
source "$(dirname "$0")/signing.sh"
check_signing_key

# listed DIR KIND: the names of DIR's SHA256SUMS, each a file name of its
# own, after every line chosen is checked against its file (none missing).
# KIND "own": this release's packages; "previous": an earlier release's
# packages and site index archive.
listed() {
  local dir=$1 sum name chosen=$work/chosen
  : >"$chosen"
  while IFS=$' \t' read -r sum name; do
    name=${name#\*}
    [[ $name =~ ^[A-Za-z0-9][A-Za-z0-9._+~-]*$ ]] || die "$dir/SHA256SUMS: \"$name\" is no file name of its own"
    case $2:$name in
      own:*.deb | own:*.rpm | own:*.pkg.tar.zst | own:*.tar.gz) ;;
      previous:*.deb | previous:*.rpm | previous:*.pkg.tar.zst | previous:*-site-index.tar.gz) ;;
      previous:*-linux-*.tar.gz) ;;
      *) continue ;;
    esac
    printf '%s  %s\n' "$sum" "$name" >>"$chosen"
    echo "$name"
  done <"$dir/SHA256SUMS"
  if [[ -s $chosen ]] && ! (cd "$dir" && sha256sum --quiet --strict --check "$chosen" >&2); then
    die "$dir: a file is missing or differs from its line in SHA256SUMS; nothing was written"
  fi
}

# This release's packages, each directory's by the names its SHA256SUMS
# lists: what packaging made must reach the tree as it was made, and a
# package that an earlier build left beside them is not this release's.
declare -A found=()
debs=() rpms=() pacman_packages=() archives=()
IFS=
for pattern in "$@"; do
  for dir in $pattern; do
    [[ -d $dir && -f $dir/SHA256SUMS ]] || continue
    listed "$dir" own >"$work/names"
    while read -r name; do
      file=$dir/$name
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
    done <"$work/names"
  done
done
unset IFS
if ((${#found[@]} == 0)); then
  die "no packages in $* (none that a SHA256SUMS lists): make them first with cpack (doc/install.md); nothing was written"
fi

needed=(gpg sha256sum tar gzip cmp)
((${#debs[@]})) && needed+=(dpkg-deb apt-ftparchive)
((${#rpms[@]})) && needed+=(rpmsign createrepo_c)
((${#pacman_packages[@]})) && needed+=(repo-add bsdtar vercmp)
((${#previous[@]})) && needed+=(dpkg-deb apt-ftparchive createrepo_c repo-add bsdtar vercmp)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || die "$tool is not installed; nothing was written"
done

signing_epoch "$source_dir"
site_epoch=$epoch
some_deb=

# What the earlier releases published, laid out in $carried as in the tree:
# their packages where each kind goes, and their site index archives' files.
# Two of them may give a file only with the same bytes.
carried=$work/carried
mkdir "$carried"
declare -A carried_from=()
carry() { # <file> <path in the tree> <where it came from>
  local target=$carried/$2
  if [[ -n ${carried_from[$2]:-} ]]; then
    cmp -s "$1" "$target" || die "$2: ${carried_from[$2]} and $3 published other bytes under this name; nothing was written"
    return
  fi
  carried_from[$2]=$3
  mkdir -p "${target%/*}"
  cp "$1" "$target"
}
for dir in "${previous[@]}"; do
  [[ -f $dir/SHA256SUMS ]] ||
    die "$dir has no SHA256SUMS: give the files of an earlier release as its release page has them; nothing was written"
  listed "$dir" previous >"$work/names"
  index_archives=0
  while read -r name; do
    case $name in
      stalewood-archive-keyring_*.deb) carry "$dir/$name" "apt/pool/main/s/stalewood-archive-keyring/$name" "$dir" ;;
      *.deb) carry "$dir/$name" "apt/pool/main/s/stalewood/$name" "$dir" ;;
      *.rpm) carry "$dir/$name" "rpm/$name" "$dir" ;;
      *.pkg.tar.zst)
        machine=${name%.pkg.tar.zst}
        carry "$dir/$name" "arch/${machine##*-}/$name" "$dir" ;;
      *-site-index.tar.gz)
        index_archives=$((index_archives + 1))
        # Only files, each where the tree keeps such index files.
        tar --list --verbose --gzip --file="$dir/$name" >"$work/index-members" ||
          die "$dir/$name cannot be read; nothing was written"
        if grep -qv '^-' "$work/index-members"; then
          die "$dir/$name holds more than plain files; nothing was written"
        fi
        index=$work/index
        rm -rf "$index" && mkdir "$index"
        tar --extract --gzip --file="$dir/$name" --directory="$index" --no-same-owner --no-same-permissions
        (cd "$index" && find . -type f -printf '%P\n' | sort) >"$work/index-members"
        while read -r path; do
          case $path in
            apt/dists/stable/main/binary-*/by-hash/SHA256/*)
              [[ $(sha256sum <"$index/$path") == "${path##*/}  -" ]] ||
                die "$dir/$name: $path is not the file its name says; nothing was written" ;;
            rpm/repodata/repomd.xml*) die "$dir/$name: $path is made by each run, not carried; nothing was written" ;;
            rpm/repodata/* | arch/*/*.pkg.tar.zst.sig) ;;
            *) die "$dir/$name: $path is no index file that a tree carries; nothing was written" ;;
          esac
          carry "$index/$path" "$path" "$dir"
          # The tree the archive came from was dated its files' time.
          mtime=$(stat -c %Y "$index/$path")
          if ((mtime > site_epoch)); then
            site_epoch=$mtime
          fi
        done <"$work/index-members"
        ;;
      *) carry "$dir/$name" "$name" "$dir" ;;
    esac
  done <"$work/names"
  ((index_archives)) || die "$dir: its SHA256SUMS lists no stalewood-<version>-site-index.tar.gz, which every release carries; nothing was written"
done
(cd "$carried" && find . -type f -printf '%P\n' | sort) >"$work/carried.list"

# site_sign GPG-ARGUMENT...: gpg signing of the tree's indexes, at its date.
site_sign() {
  local epoch=$site_epoch
  sign "$@"
}

# merge PATTERN: every carried file whose path matches, put into the tree. A
# file of the same path there already must be the same, but for a
# signature or keyring package made again, where the published one stays.
merge() {
  local path
  while read -r path; do
    # shellcheck disable=SC2053 # a pattern
    [[ $path == $1 ]] || continue
    if [[ -e $tree/$path ]]; then
      cmp -s "$carried/$path" "$tree/$path" && continue
      case $path in
        *.sig | apt/pool/main/s/stalewood-archive-keyring/*) ;;
        *) die "$path: ${carried_from[$path]} published other bytes under this name, and a version is published once; nothing was written" ;;
      esac
    fi
    mkdir -p "$(dirname "$tree/$path")"
    cp "$carried/$path" "$tree/$path"
  done <"$work/carried.list"
}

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
if ((${#debs[@]})) || grep -q '^apt/' "$work/carried.list"; then
  pool=pool/main/s/stalewood
  mkdir -p "$tree/apt/$pool"
  ((${#debs[@]})) && cp "${debs[@]}" "$tree/apt/$pool/"
  # stalewood-archive-keyring installs the published keys where the
  # .sources file's Signed-By points, so that an extended or added key
  # reaches apt with an upgrade. Its version is the date of the keys' newest
  # part, which a new key, subkey or expiry moves on.
  keyring_version=$(date -u -d "@$(newest_part "${published[@]}")" +%Y.%m.%d.%H%M%S)
  keyring=$work/keyring
  mkdir -p "$keyring/DEBIAN" "$keyring/usr/share/keyrings" "$keyring/usr/share/doc/stalewood-archive-keyring"
  cp "$tree/stalewood-archive-keyring.gpg" "$keyring/usr/share/keyrings/"
  cp "$source_dir/LICENSE" "$keyring/usr/share/doc/stalewood-archive-keyring/copyright"
  some_deb=$(find "$tree/apt/$pool" "$carried/apt/$pool" -name '*.deb' -print -quit 2>/dev/null || true)
  cat >"$keyring/DEBIAN/control" <<EOF
Package: stalewood-archive-keyring
Version: $keyring_version
Architecture: all
Maintainer: $(dpkg-deb --field "$some_deb" Maintainer)
Section: misc
Priority: optional
Multi-Arch: foreign
Description: OpenPGP keys of the stalewood package repository
 The keys that sign the stalewood apt repository, in
 /usr/share/keyrings/stalewood-archive-keyring.gpg, where its .sources
 entry's Signed-By points. A new or extended key comes with an upgrade.
EOF
  chmod -R u=rwX,go=rX "$keyring"
  find "$keyring" -exec touch --no-dereference --date="@$site_epoch" {} +
  mkdir -p "$tree/apt/pool/main/s/stalewood-archive-keyring"
  SOURCE_DATE_EPOCH=$site_epoch dpkg-deb --root-owner-group -Zgzip -z9 --build "$keyring" \
    "$tree/apt/pool/main/s/stalewood-archive-keyring/stalewood-archive-keyring_${keyring_version}_all.deb" >/dev/null
  merge 'apt/pool/*'
  architectures=$(find "$tree/apt/$pool" -name '*.deb' -exec dpkg-deb --field {} Architecture \; | sort -u | tr '\n' ' ')
  architectures=${architectures% }
  dists=$tree/apt/dists/stable
  for arch in $architectures; do
    mkdir -p "$dists/main/binary-$arch"
    (cd "$tree/apt" && apt-ftparchive --arch "$arch" packages pool) >"$dists/main/binary-$arch/Packages"
    gzip -9nk "$dists/main/binary-$arch/Packages"
  done
  # Only SHA256, so that apt asks for by-hash/SHA256/.
  release=APT::FTPArchive::Release
  (cd "$dists" && apt-ftparchive -o "$release::Origin=stalewood" -o "$release::Label=stalewood" \
    -o "$release::Suite=stable" -o "$release::Codename=stable" -o "$release::Components=main" \
    -o "$release::Architectures=$architectures" -o "$release::Date=$(date -u -R -d "@$site_epoch")" \
    -o "$release::Acquire-By-Hash=yes" \
    -o "$release::Description=stalewood, the branch age report for Git repositories" \
    -o APT::FTPArchive::MD5=false -o APT::FTPArchive::SHA1=false -o APT::FTPArchive::SHA512=false \
    release .) >"$work/Release"
  mv "$work/Release" "$dists/Release"
  # Each index the Release names, also under its hash.
  awk '/^[^ ]/ { sha256 = ($1 == "SHA256:") } sha256 && /^ / { print $1, $3 }' "$dists/Release" >"$work/indexes"
  [[ -s $work/indexes ]] || die "apt-ftparchive wrote a Release without SHA256 lines"
  while read -r sum path; do
    mkdir -p "$dists/$(dirname "$path")/by-hash/SHA256"
    cp "$dists/$path" "$dists/$(dirname "$path")/by-hash/SHA256/$sum"
  done <"$work/indexes"
  merge 'apt/dists/*'
  site_sign --clearsign --output "$dists/InRelease" "$dists/Release"
  site_sign --detach-sign --armor --output "$dists/Release.gpg" "$dists/Release"
fi

# rpm: signed copies (rpmsign signs in place), then the metadata, signed.
if ((${#rpms[@]})) || grep -q '^rpm/' "$work/carried.list"; then
  mkdir -p "$tree/rpm"
  ((${#rpms[@]})) && cp "${rpms[@]}" "$tree/rpm/"
  for rpm in "${rpms[@]}"; do
    rpm=$tree/rpm/${rpm##*/}
    if ! rpmsign --addsign --define "_gpg_name $key" --define "__gpg $(command -v gpg)" \
         --define "_gpg_digest_algo sha512" \
         --define "_gpg_sign_cmd_extra_args --batch --faked-system-time $epoch!" "$rpm" >"$log" 2>&1; then
      cat "$log" >&2
      die "rpmsign could not sign $rpm"
    fi
  done
  merge 'rpm/*.rpm'
  # createrepo_c records each file's time.
  touch -d "@$site_epoch" "$tree"/rpm/*.rpm
  createrepo_c --quiet --no-database --revision "$site_epoch" --set-timestamp-to-revision \
    --general-compress-type gz "$tree/rpm" >"$log" 2>&1 || { cat "$log" >&2; die "createrepo_c failed"; }
  merge 'rpm/repodata/*'
  site_sign --detach-sign --armor --output "$tree/rpm/repodata/repomd.xml.asc" "$tree/rpm/repodata/repomd.xml"
  cp "$tree/stalewood.asc" "$tree/rpm/repodata/repomd.xml.key"
  # autorefresh: zypper refreshes a repository by itself only when it says
  # so (zypper addrepo takes it from this file). dnf has no such setting
  # and passes over it in /etc/yum.repos.d/, but dnf5's config-manager
  # addrepo --from-repofile refuses the file for it.
  cat >"$tree/rpm/stalewood.repo" <<EOF
[stalewood]
name=stalewood
baseurl=$url/rpm
type=rpm-md
enabled=1
autorefresh=1
gpgcheck=1
repo_gpgcheck=1
gpgkey=$url/stalewood.asc
EOF
fi

# pacman: a database for each machine. repo-add writes its members with the
# time and owner of the moment, so the database is packed again as the
# .deb is (packaging/finish-packages.cmake), then signed as repo-add --sign
# would sign it. A web server serves no links: the short names are copies.
if ((${#pacman_packages[@]})) || grep -q '^arch/' "$work/carried.list"; then
  for package in "${pacman_packages[@]}"; do
    name=${package##*/}
    machine=${name%.pkg.tar.zst}
    machine=${machine##*-}
    mkdir -p "$tree/arch/$machine"
    cp "$package" "$tree/arch/$machine/"
    sign --detach-sign --no-armor --output "$tree/arch/$machine/$name.sig" "$tree/arch/$machine/$name"
  done
  merge 'arch/*'
  for dir in "$tree"/arch/*; do
    # The database names the highest version, whichever release is made last.
    newest='' newest_version=''
    for package in "$dir"/*.pkg.tar.zst; do
      [[ -f $package.sig ]] || die "${package#"$tree"/}: no signature, in this release or an earlier one's site index archive"
      version=$(bsdtar -xOf "$package" .PKGINFO | awk '/^pkgver = / { print $3 }')
      if [[ -z $newest ]] || (($(vercmp "$version" "$newest_version") > 0)); then
        newest=$package newest_version=$version
      fi
    done
    repo-add --quiet "$dir/stalewood.db.tar.gz" "$newest" >"$log" 2>&1 ||
      { cat "$log" >&2; die "repo-add failed"; }
    for db in stalewood.db stalewood.files; do
      members=$work/members
      mkdir "$members"
      tar -xzf "$dir/$db.tar.gz" -C "$members"
      (cd "$members" && ls -A) >"$log"
      mapfile -t top <"$log"
      tar --create --file=- --directory="$members" --sort=name --format=gnu --owner=root:0 --group=root:0 \
        --mtime="@$site_epoch" -- "${top[@]}" | gzip -9n >"$dir/$db.tar.gz"
      rm -rf "${members:?}" "$dir/$db"
      cp "$dir/$db.tar.gz" "$dir/$db"
      site_sign --detach-sign --no-armor --output "$dir/$db.tar.gz.sig" "$dir/$db.tar.gz"
      cp "$dir/$db.tar.gz.sig" "$dir/$db.sig"
    done
    rm -f "$dir"/*.old "$dir"/*.old.sig
  done
fi

# The archives at the top.
((${#archives[@]})) && cp "${archives[@]}" "$tree/"
merge '*'

# index.html: what the site is and how to add each repository.
html() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$*"; }
(
  cd "$tree"
  u=$(html "$url")
  homepage=$(html "$(dpkg-deb --field "$some_deb" Homepage 2>/dev/null || true)")
  versions=$(find . \( -path ./apt/pool/main/s/stalewood/stalewood_\*.deb -o -path './rpm/stalewood-*.rpm' \
    -o -path './arch/*/stalewood-*.pkg.tar.zst' \) -printf '%f\n' |
    sed -E 's/^stalewood[-_]([0-9][0-9A-Za-z.+~]*)[-_].*/\1/' | sort -uV | tr '\n' ' ')
  # The portable archives at the top, every version's, a link each.
  archives_html=
  while read -r name; do
    name=$(html "$name")
    archives_html+="<li><a href=\"$name\">$name</a></li>"$'\n'
  done < <(find . -maxdepth 1 -type f -name 'stalewood-*-linux-*.tar.gz' -printf '%f\n' | sort -V)
  if [[ -n $archives_html ]]; then
    archives_html="<h2>Portable archives</h2>
<p>The tool with its man page and completions, for any Linux with git, to
unpack into a prefix such as ~/.local:
<code>mkdir -p ~/.local &amp;&amp; tar -xzf stalewood-&lt;version&gt;-linux-&lt;machine&gt;.tar.gz -C ~/.local --strip-components=1</code>.</p>
<ul>
$archives_html</ul>
"
  fi
  fingerprints=$(for fingerprint in "${published[@]}"; do
    gpg --batch --with-colons --fingerprint "$fingerprint" | awk -F: '$1 == "fpr" { print $10; exit }'
  done)
  subkeys_html=$(signing_subkeys "${published[@]}")
  if [[ -n $subkeys_html ]]; then
    subkeys_html="<p>dnf, asking to import the key, shows the fingerprint of its
signing subkey instead:</p>
<pre>
$subkeys_html
</pre>
"
  fi
  cat <<HTML
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>stalewood package repositories</title>
</head>
<body>
<h1>stalewood package repositories</h1>
<p>The signed package repositories of stalewood, the branch age report for
Git repositories: apt for Debian, Ubuntu and Raspberry Pi OS (amd64, arm64,
armhf), dnf and zypper for Fedora, RHEL and openSUSE (x86_64, aarch64), and
pacman for Arch Linux and Arch Linux ARM (x86_64, aarch64). Add one once,
and the system's own upgrades bring every later release.</p>
<p>Versions here: ${versions% }. Every version stays: older ones install by
version (below).</p>
<h2>The key</h2>
<p>Every repository here is signed with this key; compare its fingerprint
with the one <code>gpg --show-keys</code> prints before you trust it, and
with the one on each release's page$([[ -n $homepage ]] && printf ' (<a href="%s/releases">%s/releases</a>)' "$homepage" "$homepage").</p>
<pre>
$fingerprints
</pre>
${subkeys_html}<p><a href="stalewood.asc">stalewood.asc</a> (armoured),
<a href="stalewood-archive-keyring.gpg">stalewood-archive-keyring.gpg</a> (binary).</p>
<h2>apt</h2>
<pre>
sudo apt-get update &amp;&amp; sudo apt-get install -y ca-certificates curl gpg
sudo curl -fsSL -o /usr/share/keyrings/stalewood-archive-keyring.gpg \\
  $u/stalewood-archive-keyring.gpg
gpg --show-keys /usr/share/keyrings/stalewood-archive-keyring.gpg   # compare the fingerprint
sudo tee /etc/apt/sources.list.d/stalewood.sources &gt;/dev/null &lt;&lt;'EOF'
Types: deb
URIs: $u/apt
Suites: stable
Components: main
Signed-By: /usr/share/keyrings/stalewood-archive-keyring.gpg
EOF
sudo apt-get update &amp;&amp; sudo apt-get install stalewood-archive-keyring stalewood
</pre>
<p>The package stalewood-archive-keyring then owns the key's file, and
brings an extended or new key with an ordinary upgrade. An older version:
<code>sudo apt-get install stalewood=&lt;version&gt;</code>, one of those
<code>apt list --all-versions stalewood</code> lists.</p>
<h2>dnf</h2>
<pre>
sudo curl -fsSL -o /etc/yum.repos.d/stalewood.repo $u/rpm/stalewood.repo
sudo dnf install stalewood               # asks once to import the key: compare the fingerprint
</pre>
<p>An older version: <code>sudo dnf install stalewood-&lt;version&gt;</code>,
one of those <code>dnf list --showduplicates stalewood</code> lists, or
<code>sudo dnf downgrade stalewood</code>.</p>
<h2>zypper</h2>
<pre>
sudo zypper addrepo $u/rpm/stalewood.repo
sudo zypper install stalewood            # asks once to trust the key: compare the fingerprint
</pre>
<p>The repository refreshes itself (autorefresh). An older version:
<code>sudo zypper install --oldpackage stalewood-&lt;version&gt;</code>, one
of those <code>zypper search --details stalewood</code> lists.</p>
<h2>pacman</h2>
<pre>
curl -fsSLO $u/stalewood.asc
gpg --show-keys stalewood.asc            # compare the fingerprint
sudo pacman-key --add stalewood.asc
sudo pacman-key --lsign-key ${fingerprints%%$'\n'*}
sudo tee -a /etc/pacman.conf &gt;/dev/null &lt;&lt;'EOF'
[stalewood]
SigLevel = Required
Server = $u/arch/\$arch
EOF
sudo pacman -Syu stalewood
</pre>
<p>The database names the newest version; an older one installs from its
file, which pacman checks against its signature beside it:
<code>sudo pacman -U $u/arch/&lt;machine&gt;/stalewood-&lt;version&gt;-1-&lt;machine&gt;.pkg.tar.zst</code>.</p>
${archives_html}<h2>Checking a download</h2>
<p><a href="SHA256SUMS">SHA256SUMS</a> lists every file here by its path,
and <a href="SHA256SUMS.asc">SHA256SUMS.asc</a> is its signature by the key
above:
<code>gpgv --keyring ./stalewood-archive-keyring.gpg SHA256SUMS.asc SHA256SUMS</code>.</p>
</body>
</html>
HTML
) >"$tree/index.html"

chmod -R u=rwX,go=rX "$tree"
find "$tree" -exec touch --no-dereference --date="@$site_epoch" {} +

# The site index archive: the files a later release carries forward.
if [[ -n $site_index ]]; then
  (cd "$tree" && find . -type f \( -path './apt/dists/stable/main/*/by-hash/SHA256/*' -o -path './rpm/repodata/*' \
    -o -path './arch/*/*.pkg.tar.zst.sig' \) ! -name 'repomd.xml*' -printf '%P\n' | sort) >"$work/index-files"
  tar --create --file=- --directory="$tree" --sort=name --format=gnu --owner=root:0 --group=root:0 \
    --mtime="@$site_epoch" --no-recursion --files-from="$work/index-files" | gzip -9n >"$work/site-index.tar.gz"
fi

# The list of every file the tree holds, by its path.
(cd "$tree" && find . -type f ! -path ./SHA256SUMS ! -path ./SHA256SUMS.asc -printf '%P\0' | sort -z |
  xargs -0 sha256sum) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$tree/SHA256SUMS"
site_sign --detach-sign --armor --output "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS"
chmod go=r "$tree/SHA256SUMS" "$tree/SHA256SUMS.asc"
touch --date="@$site_epoch" "$tree/SHA256SUMS" "$tree/SHA256SUMS.asc" "$tree"

rm -rf "$out"
mv "$tree" "$out"
if [[ -n $site_index ]]; then
  mkdir -p "$(dirname "$site_index")"
  mv "$work/site-index.tar.gz" "$site_index"
fi
echo "repositories: $out, signed by $key, for $url:"
(cd "$out" && find . -type f | sort | sed 's|^\./|  |')
[[ -z $site_index ]] || echo "repositories: its index files for the next release: $site_index"
