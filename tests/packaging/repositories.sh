#!/usr/bin/env bash
# The repositories target (packaging/make-repositories.sh) against each
# distribution's own client, offline, over file:// addresses, with a
# throwaway key made here and removed at the end:
#
#   - without STALEWOOD_SIGNING_KEY, or with a key not in the keyring, the
#     target fails with a message that says so and writes nothing;
#   - the tree holds what it should, only the public key, an index.html that
#     names the key's fingerprint and each repository's address and links
#     each portable archive, and a SHA256SUMS that lists exactly the tree's
#     files, whose signature gpgv accepts; the packages packaging made are
#     left as they were;
#   - a second run from the same packages and key writes the same bytes,
#     its site index archive too;
#   - apt (its own state, a .sources entry with Signed-By) updates and
#     installs stalewood, which runs; dnf (gpgcheck and repo_gpgcheck) and
#     zypper (the repository added from its .repo file, as the README says,
#     the key imported as a user accepts it) install it into roots of their
#     own, rpm --checksig accepting the RPM with the public key imported, and
#     only then, and index.html names the fingerprint dnf shows importing the
#     key; pacman (SigLevel = Required, its own root and keyring, the
#     key added and signed locally as the README says) installs it;
#   - two releases in a row, the second made with the first's files as its
#     release page holds them (STALEWOOD_PREVIOUS_DIRS): the second's tree
#     lists both versions, and a stale package left unlisted in its package
#     directory is not published; apt-get upgrade, dnf upgrade, zypper
#     update (no refresh asked: the repository's autorefresh) and pacman
#     -Syu bring the newer, and each client installs the older again by its
#     version (pacman from its file, checked against its .sig, and refused
#     without it); apt reads the indexes by hash, and a client holding the
#     first's Release still finds the indexes it names;
#   - a maintenance release of an older version made after the newer keeps
#     the newer on the site and in the pacman database, and the two orders
#     of making them give the same indexes;
#   - the target refuses a listed package that is missing, an earlier
#     release's file that differs from its SHA256SUMS, and a version
#     published before with other bytes, and leaves the tree as it was;
#   - each client refuses metadata that is unsigned or signed by another key,
#     and a package changed after signing, with its own error, and nothing is
#     installed.
#
# Nothing here provides git or the C library to the clients' empty roots:
# apt's state lists two stand-ins of those names, dnf and zypper install a
# stand-in RPM named git from a repository of their own, and pacman waives
# dependencies (-dd).
#
# The other versions are the same packages repacked with another version,
# which is all the clients compare.
#
# usage: repositories.sh <cmake> <version> <.deb version> <RPM version> <Arch version>
#                        <release build dir> <package dir>...
set -u
source "$(dirname "$0")/../lib/lib.sh"
cmake=$1
version=$2
deb_version=$3
rpm_version=$4
arch_version=$5
build=$(realpath "$6")
package_dirs=()
for dir in "${@:7}"; do
  package_dirs+=("$(realpath "$dir")")
done
# The second release's version, above this one for every client, and a
# maintenance release's between the two, though its file names sort after
# the second's.
newer=$version.10
older_line=$version.9

# check_installed_tool TOOL CLIENT: the tool a client installed shows this
# version's screen.
check_installed_tool() {
  local screen
  screen=$("$1" -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] ||
    fail "stalewood -V as $2 installed it: $screen"
}

SECONDS=0
timed() {
  echo "-- $1: ${SECONDS} s"
  SECONDS=0
}
# refused CLIENT CASE LOG PATTERN: the client refused with its own error.
refused() { # <client> <case> <log> <pattern of the client's error>
  local line
  if line=$(grep -m 1 -e "$4" "$3"); then
    echo "$1, $2: $line"
  else
    fail "$1, $2: not refused with \"$4\":"$'\n'"$(cat "$3")"
  fi
}

# dpkg, pacman, pacman-key, dnf and zypper install only as root: anyone else
# runs them as root of a user namespace of their own.
as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)

# The keys: the release's and another, each in a GNUPGHOME of its own, made
# two days ago so that the releases below may be dated after them.
export GNUPGHOME=$scratch/gnupg
other=$scratch/other-gnupg
gnupg_home "$GNUPGHOME"
gnupg_home "$other"
made=$(($(date +%s) - 2 * 86400))
key=$(new_key "$GNUPGHOME" "stalewood test" "$made" never)
other_key=$(new_key "$other" "stalewood test" "$made" never)
[[ -n $key && -n $other_key ]] || { echo "FAIL: no throwaway keys"; exit 1; }
# The other key's part that signs (the newest that can, a subkey or the
# primary key), by the long ID apt names.
other_signer=$(gpg --homedir "$other" --batch --with-colons --list-keys "$other_key" 2>/dev/null |
  awk -F: '($1 == "pub" || $1 == "sub") && $12 ~ /s/ { id = $5 } END { print id }')

package_files() { # <pattern>: the files of every package directory that match
  local dir
  for dir in "${package_dirs[@]}"; do
    compgen -G "$dir/$1"
  done
}
[[ -n $(package_files '*.pkg.tar.zst') ]] || { echo "FAIL: packaging made no pacman package"; exit 1; }
timed "throwaway keys"

# --- other versions of the packages ------------------------------------------
# pack_pacman TREE OUTPUT-DIR: a tree holding a .PKGINFO as a pacman package.
pack_pacman() {
  local version arch
  version=$(awk '/^pkgver = / { print $3 }' "$1/.PKGINFO")
  arch=$(awk '/^arch = / { print $3 }' "$1/.PKGINFO")
  (cd "$1" && ls -A | sort | bsdtar -cf - -T - | zstd -q) >"$2/stalewood-$version-$arch.pkg.tar.zst"
}
# repack_rpm RPM VERSION OUTPUT-DIR: the RPM's files as VERSION-1, needing
# git, of the same vendor (zypper keeps to a package's vendor).
repack_rpm() {
  local top=$scratch/rpmbuild arch vendor
  arch=$(rpm -qp --qf '%{ARCH}' "$1" 2>/dev/null)
  vendor=$(rpm -qp --qf '%{VENDOR}' "$1" 2>/dev/null)
  rm -rf "$top" && mkdir -p "$top/files" "$top/recipe"
  (cd "$top/files" && rpm2cpio "$1" | cpio -idm --quiet)
  {
    printf 'Name: stalewood\nVersion: %s\nRelease: 1\nSummary: stand-in\nLicense: MIT\nVendor: %s\n' "$2" "$vendor"
    printf 'AutoReqProv: no\nRequires: git\n%%description\nstand-in\n'
    printf '%%install\ncp -a %s/. %%{buildroot}/\n%%files\n' "$top/files"
    rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$1" 2>/dev/null |
      awk '{ print ($1 ~ /^d/ ? "%dir " : "") $2 }'
  } >"$top/recipe/stalewood"
  rpmbuild --quiet --define "_topdir $top" --define "_rpmdir $3" --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' \
    --define 'debug_package %{nil}' --define '__os_install_post %{nil}' --define '_build_id_links none' \
    --target "$arch" -bb "$top/recipe/stalewood" >"$scratch/rpmbuild.log" 2>&1 ||
    { cat "$scratch/rpmbuild.log"; fail "rpmbuild of stalewood $2"; }
}
# repack VERSION DIR: this release's .debs and pacman packages and its x86_64
# RPM as VERSION-1, in DIR, with the SHA256SUMS that packaging writes.
repack() {
  local deb package tree=$scratch/repack-tree
  mkdir -p "$2"
  while read -r deb; do
    rm -rf "$tree" && dpkg-deb --raw-extract "$deb" "$tree"
    sed -i "s/^Version: .*/Version: $1-1/" "$tree/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$tree" "$2/" >/dev/null
  done < <(package_files '*.deb')
  while read -r package; do
    rm -rf "$tree" && mkdir "$tree" && bsdtar -xf "$package" -C "$tree"
    sed -i "s/^pkgver = .*/pkgver = $1-1/" "$tree/.PKGINFO"
    pack_pacman "$tree" "$2"
  done < <(package_files '*.pkg.tar.zst')
  repack_rpm "${package_dirs[0]}/stalewood-$rpm_version.x86_64.rpm" "$1" "$2"
  (cd "$2" && sha256sum -- *.deb *.rpm *.pkg.tar.zst) >"$2/SHA256SUMS"
}

# The stand-in for git that dnf and zypper install beside stalewood, from a
# repository of its own.
standins=$scratch/standins
mkdir -p "$standins/recipe"
printf 'Name: git\nVersion: 99\nRelease: 1\nSummary: stand-in\nLicense: MIT\nBuildArch: noarch\n%%description\nstand-in\n%%files\n' \
  >"$standins/recipe/git"
rpmbuild --quiet --define "_topdir $standins" -bb "$standins/recipe/git" >"$scratch/rpmbuild.log" 2>&1 &&
  createrepo_c --quiet "$standins/RPMS" >>"$scratch/rpmbuild.log" 2>&1 ||
  { cat "$scratch/rpmbuild.log"; echo "FAIL: the stand-in for git"; exit 1; }
timed "stand-ins"

# The target, with this test's package directories, earlier releases and
# address.
served=$scratch/served
repositories=$build/repositories
site_index=$build/stalewood-$version-site-index.tar.gz
on_exit 'rm -rf "$repositories" "$site_index"'
on_exit '"$cmake" -U STALEWOOD_PREVIOUS_DIRS "$build" >/dev/null 2>&1'
make_repositories() { # [--previous DIR]... <package dir>... ; the rest as the environment has it
  local dirs previous=()
  while [[ $1 == --previous ]]; do
    previous+=("$2")
    shift 2
  done
  dirs=$(IFS=';' && echo "$*")
  "$cmake" -D "STALEWOOD_PACKAGE_DIRS=$dirs" -D "STALEWOOD_PREVIOUS_DIRS=$(IFS=';' && echo "${previous[*]}")" \
    -D "STALEWOOD_REPOSITORY_URL=file://$served" "$build" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "FAIL: configuring $build"; exit 1; }
  "$cmake" --build "$build" --target repositories >"$scratch/target.log" 2>&1
}
# release_page TREE PAGE PACKAGE-DIR...: the files a release page holds, as
# packaging/release writes them: the packages each directory's SHA256SUMS
# lists, the RPMs the tree signed, its keyring package and the site index
# archive, and SHA256SUMS.
release_page() {
  local tree=$1 page=$2 dir name
  mkdir -p "$page"
  for dir in "${@:3}"; do
    while read -r _ name; do
      case $name in
        *.rpm) cp "$tree/rpm/$name" "$page/" ;;
        *) cp "$dir/$name" "$page/" ;;
      esac
    done <"$dir/SHA256SUMS"
  done
  cp "$tree"/apt/pool/main/s/stalewood-archive-keyring/*.deb "$page/"
  cp "$site_index" "$page/stalewood-$(basename "$page")-site-index.tar.gz"
  (cd "$page" && find . -type f -printf '%P\0' | sort -z | xargs -0 sha256sum) >"$scratch/page-sums"
  mv "$scratch/page-sums" "$page/SHA256SUMS"
}
serve() { rm -rf "$served" && cp -a "$1" "$served"; }

rm -rf "$repositories"
for unset_key in "" "$other_key"; do
  if STALEWOOD_SIGNING_KEY=$unset_key make_repositories "${package_dirs[@]}"; then
    fail "the target ran with STALEWOOD_SIGNING_KEY=\"$unset_key\""
  elif ! grep -q "repositories: .*STALEWOOD_SIGNING_KEY\|repositories: no secret key $unset_key" "$scratch/target.log"; then
    fail "the target's message without a usable key:"$'\n'"$(cat "$scratch/target.log")"
  fi
  [[ ! -e $repositories && ! -e $repositories.new ]] || fail "the target wrote without a usable key"
done
timed "without a key"

before=$(for dir in "${package_dirs[@]}"; do sha256sum "$dir"/*.rpm "$dir"/*.deb 2>/dev/null; done)
export SOURCE_DATE_EPOCH=$((made + 86400))
export STALEWOOD_SIGNING_KEY=$key
make_repositories "${package_dirs[@]}" || { cat "$scratch/target.log"; echo "FAIL: the repositories target"; exit 1; }
first=$scratch/first
cp -a "$repositories" "$first"
cp "$site_index" "$scratch/first-site-index.tar.gz"
timed "the target"

# check_tree TREE: what every tree holds: its index files, SHA256SUMS of
# exactly its files, every index listed by hash beside it.
check_tree() {
  local tree=$1 file sum path
  (cd "$tree" && find . -type f ! -path ./SHA256SUMS ! -path ./SHA256SUMS.asc -printf '%P\n' | sort) >"$scratch/files"
  awk '{ print $2 }' "$tree/SHA256SUMS" | sort | diff -u - "$scratch/files" >"$scratch/sums.diff" ||
    fail "${tree##*/}: SHA256SUMS lists other files than the tree holds:"$'\n'"$(cat "$scratch/sums.diff")"
  (cd "$tree" && sha256sum --quiet --strict --check SHA256SUMS) >"$scratch/sums.log" 2>&1 ||
    fail "${tree##*/}: sha256sum --check SHA256SUMS:"$'\n'"$(cat "$scratch/sums.log")"
  gpgv --keyring "$tree/stalewood-archive-keyring.gpg" "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS" 2>/dev/null ||
    fail "${tree##*/}: gpgv refuses SHA256SUMS.asc"
  for file in stalewood-archive-keyring.gpg stalewood.asc index.html apt/dists/stable/Release apt/dists/stable/InRelease \
    apt/dists/stable/Release.gpg rpm/repodata/repomd.xml rpm/repodata/repomd.xml.asc rpm/repodata/repomd.xml.key \
    rpm/stalewood.repo arch/x86_64/stalewood.db arch/x86_64/stalewood.db.sig arch/x86_64/stalewood.files.sig; do
    grep -qx "$file" "$scratch/files" || fail "${tree##*/}: no $file in the tree"
  done
  grep -qx 'Acquire-By-Hash: yes' "$tree/apt/dists/stable/Release" || fail "${tree##*/}: no Acquire-By-Hash: yes in Release"
  awk '/^[^ ]/ { sha256 = ($1 == "SHA256:") } sha256 && /^ / { print $1, $3 }' "$tree/apt/dists/stable/Release" >"$scratch/indexes"
  [[ -s $scratch/indexes ]] || fail "${tree##*/}: Release lists no index by SHA256"
  while read -r sum path; do
    cmp -s "$tree/apt/dists/stable/$path" "$tree/apt/dists/stable/${path%/*}/by-hash/SHA256/$sum" ||
      fail "${tree##*/}: $path is not under by-hash/SHA256/$sum"
  done <"$scratch/indexes"
  for file in "$tree"/arch/*/*.pkg.tar.zst; do
    [[ -f $file.sig ]] || fail "${tree##*/}: no signature beside ${file#"$tree"/}"
  done
  compgen -G "$tree/stalewood-*-linux-*.tar.gz" >/dev/null || fail "${tree##*/}: no portable archive at the top"
  for file in "$tree"/stalewood-*-linux-*.tar.gz; do
    grep -qF "<a href=\"${file##*/}\">" "$tree/index.html" || fail "${tree##*/}: index.html has no link to ${file##*/}"
  done
  [[ -z $(find "$tree" -type l) ]] || fail "${tree##*/}: links in the tree, which a web server may not serve"
  unreadable=$(find "$tree" ! -perm -o=r -printf '%M %P\n')
  [[ -z $unreadable ]] || fail "${tree##*/}: files a web server's user may not read:"$'\n'"$unreadable"
  grep -rlI -e "PRIVATE KEY" "$tree" && fail "${tree##*/}: a private key in the tree"
}

# What the first tree holds.
check_tree "$first"
for file in apt/pool/main/s/stalewood/stalewood_${deb_version}_amd64.deb rpm/stalewood-${rpm_version}.x86_64.rpm \
  arch/x86_64/stalewood-${arch_version}-x86_64.pkg.tar.zst.sig; do
  grep -qx "$file" "$scratch/files" || fail "no $file in the tree"
done
if [[ -d ${package_dirs[1]:-} ]]; then
  for file in apt/dists/stable/main/binary-arm64/Packages rpm/stalewood-${rpm_version}.aarch64.rpm arch/aarch64/stalewood.db; do
    grep -qx "$file" "$scratch/files" || fail "no $file in the tree"
  done
fi
if [[ -d ${package_dirs[2]:-} ]]; then
  for file in apt/dists/stable/main/binary-armhf/Packages apt/pool/main/s/stalewood/stalewood_${deb_version}_armhf.deb \
    stalewood-${version}-linux-armv7.tar.gz; do
    grep -qx "$file" "$scratch/files" || fail "no $file in the tree"
  done
fi
gpg --batch --list-packets "$first/stalewood-archive-keyring.gpg" 2>&1 | grep -qi secret &&
  fail "a secret key in stalewood-archive-keyring.gpg"
after=$(for dir in "${package_dirs[@]}"; do sha256sum "$dir"/*.rpm "$dir"/*.deb 2>/dev/null; done)
[[ $before == "$after" ]] || fail "the target changed the packages that packaging made"
# index.html names the key's fingerprint, on a line of its own, and every
# repository by its address.
grep -qx -- "$key" "$first/index.html" || fail "index.html does not show the key's fingerprint $key"
for text in "file://$served/apt" "file://$served/rpm/stalewood.repo" "file://$served/arch/\$arch" \
  "file://$served/stalewood-archive-keyring.gpg" "Signed-By: /usr/share/keyrings/stalewood-archive-keyring.gpg" \
  "apt-get install stalewood-archive-keyring stalewood" "zypper addrepo" "pacman-key --lsign-key $key" \
  "pacman -Syu stalewood"; do
  grep -qF -- "$text" "$first/index.html" || fail "index.html does not say $text"
done
tar -tzf "$scratch/first-site-index.tar.gz" | sort >"$scratch/index-files"
(cd "$first" && find apt/dists rpm/repodata arch -type f \( -path '*/by-hash/*' -o -path 'rpm/repodata/*' -o -name '*.pkg.tar.zst.sig' \) \
  ! -name 'repomd.xml*' | sort) | diff -u - "$scratch/index-files" ||
  fail "the site index archive holds other files than the tree's index files"
timed "the tree"

# Two runs, one byte for byte like the other, whatever the time and umask.
sleep 1
(umask 077 && make_repositories "${package_dirs[@]}") || { cat "$scratch/target.log"; fail "the second run"; }
diff -r "$first" "$repositories" >/dev/null || fail "a second run from the same packages and key differs:
$(diff -r "$first" "$repositories" | head)"
listing() { (cd "$1" && find . -printf '%M %T@ %P\n' | sort); }
diff -u <(listing "$first") <(listing "$repositories") || fail "a second run gives the files other modes or times"
cmp "$scratch/first-site-index.tar.gz" "$site_index" || fail "a second run's site index archive differs"
timed "a second run"

# --- rpm ---------------------------------------------------------------------
rpmdb=$scratch/rpmdb
rpm_tree=$first/rpm/stalewood-${rpm_version}.x86_64.rpm
rpm --dbpath "$rpmdb" --checksig "$rpm_tree" >/dev/null 2>&1 &&
  fail "rpm --checksig accepts the package with no key imported"
rpm --dbpath "$rpmdb" --import "$first/stalewood.asc" || fail "rpm --import stalewood.asc"
checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm_tree" 2>&1) && [[ $checked == *"digests signatures OK"* ]] ||
  fail "rpm --checksig: $checked"
# Packaging's own RPMs stay unsigned, and signing changed nothing else in the
# copies: what doc/packaging.md tells a rebuilder to compare.
for rpm_file in "${package_dirs[0]}"/*.rpm; do
  checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm_file" 2>&1) && [[ $checked == *"digests signatures OK"* ]] &&
    fail "packaging's own RPM was signed: $checked"
  digests=("$rpm_file" "$first/rpm/${rpm_file##*/}")
  for index in 0 1; do
    digests[index]=$(rpm -qp --qf '%{SHA256HEADER} %{PAYLOADDIGEST}' "${digests[index]}" 2>/dev/null)
  done
  [[ ${digests[0]} == "${digests[1]}" ]] || fail "${rpm_file##*/}: signing changed more than the signature"
done

# --- the clients' states -----------------------------------------------------
# dnf with a configuration of its own, the repository's .repo file as the
# README tells users to install it, and the stand-ins' repository; no
# plugins. It imports the key into the root's RPM database, and keeps a
# keyring in its cache with an agent of its own.
dnf=$scratch/dnf
dnf_stop() {
  local keyring
  for keyring in "$dnf"/cache/*/pubring; do
    [[ -d $keyring ]] && gpgconf --homedir "$keyring" --kill all
  done
}
on_exit dnf_stop
dnf_state() {
  dnf_stop
  rm -rf "$dnf" && mkdir -p "$dnf/repos" "$dnf/root"
  cp "$served/rpm/stalewood.repo" "$dnf/repos/"
  printf '[standins]\nname=standins\nbaseurl=file://%s/RPMS\ngpgcheck=0\n' "$standins" >"$dnf/repos/standins.repo"
  # The checks are the .repo file's own: dnf's defaults check nothing.
  cat >"$dnf/dnf.conf" <<EOF
[main]
skip_if_unavailable=0
metadata_expire=0
reposdir=$dnf/repos
cachedir=$dnf/cache
logdir=$dnf
EOF
  : >"$scratch/dnf.log"
}
dnf_run() { # <dnf arguments>...
  "${as_root[@]}" dnf --config "$dnf/dnf.conf" --noplugins --installroot "$dnf/root" --releasever 12 --assumeyes \
    "$@" >>"$scratch/dnf.log" 2>&1
}
installed_rpm() { # <root>: the version of stalewood installed there, if any
  local installed
  installed=$(rpm --root "$1" -q --qf '%{VERSION}-%{RELEASE}' stalewood 2>/dev/null) && echo "$installed"
}

# zypper in a root of its own, the repository added from its .repo file as
# the README says, the stand-ins' beside it. zypper refreshes a repository
# marked autorefresh before each command once repo.refresh.delay has passed:
# no delay here.
zypper_root=$scratch/zypper
printf '[main]\nrepo.refresh.delay = 0\n' >"$scratch/zypp.conf"
zypper_run() { # <zypper arguments>...
  ZYPP_CONF=$scratch/zypp.conf "${as_root[@]}" zypper --root "$zypper_root" --non-interactive \
    --gpg-auto-import-keys "$@" >>"$scratch/zypper.log" 2>&1
}
zypper_state() {
  rm -rf "$zypper_root" && mkdir -p "$zypper_root"
  : >"$scratch/zypper.log"
  zypper_run addrepo "file://$served/rpm/stalewood.repo" &&
    zypper_run addrepo --no-gpgcheck "file://$standins/RPMS" standins ||
    fail "zypper addrepo:"$'\n'"$(cat "$scratch/zypper.log")"
}

# apt's own state under one directory, with APT_CONFIG, so that nothing of
# this machine's configuration takes part; dpkg installs into it with --root.
apt_state() { # <directory> <tree>
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d,keyrings} "$root"/var/lib/dpkg/{info,updates} \
    "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial "$root"/var/log/apt
  for name in git libc6; do
    printf 'Package: %s\nStatus: install ok installed\nVersion: 1:99\nArchitecture: amd64\n' "$name"
    printf 'Maintainer: nobody <nobody@example.invalid>\nDescription: stand-in\n\n'
    touch "$root/var/lib/dpkg/info/$name.list"
  done >"$root/var/lib/dpkg/status"
  cat >"$root/etc/apt/apt.conf" <<EOF
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
DPkg::Options { "--root=$root"; "--log=$root/var/log/dpkg.log"; };
APT::Sandbox::User "root";
Debug::NoLocking "true";
EOF
  # As the README gives them.
  cp "$2/stalewood-archive-keyring.gpg" "$root/etc/apt/keyrings/"
  cat >"$root/etc/apt/sources.list.d/stalewood.sources" <<EOF
Types: deb
URIs: file://$2/apt
Suites: stable
Components: main
Signed-By: $root/etc/apt/keyrings/stalewood-archive-keyring.gpg
EOF
  : >"$scratch/apt.log"
}
apt_run() { # <directory> <apt-get arguments>...
  APT_CONFIG=$1/etc/apt/apt.conf "${as_root[@]}" apt-get -q -y "${@:2}" >>"$scratch/apt.log" 2>&1
}
installed_deb() { dpkg-query --admindir="$1/var/lib/dpkg" -W -f '${Status} ${Version}' stalewood 2>/dev/null; }
# The versions of stalewood apt knows for amd64, one a line.
apt_versions() { APT_CONFIG=$1/etc/apt/apt.conf apt-cache madison stalewood 2>/dev/null | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' | sort -uV; }

# pacman: its own root, database and keyring: the key added and signed
# locally with pacman-key, and the repository's section, as the README gives
# them.
pacman_state() { # <directory>
  local root=$1
  rm -rf "$root"
  mkdir -p "$root/root/var/lib/pacman" "$root/cache"
  # The signature levels of [options] are those of Arch Linux's own
  # pacman.conf: a package file given by its address needs its .sig.
  cat >"$root/pacman.conf" <<EOF
[options]
Architecture = x86_64
SigLevel = Required DatabaseOptional
LocalFileSigLevel = Optional

[stalewood]
SigLevel = Required
Server = file://$served/arch/\$arch
EOF
  # pacman-key --init makes a key of the keyring's own, which takes seconds:
  # it is made once, and copied.
  local keyring=$scratch/pacman-keyring
  if [[ ! -d $keyring ]]; then
    {
      "${as_root[@]}" pacman-key --gpgdir "$keyring" --init &&
        "${as_root[@]}" pacman-key --gpgdir "$keyring" --add "$served/stalewood.asc" &&
        "${as_root[@]}" pacman-key --gpgdir "$keyring" --lsign-key "$key"
    } >"$scratch/pacman-key.log" 2>&1 || fail "pacman-key:"$'\n'"$(cat "$scratch/pacman-key.log")"
    gpgconf --homedir "$keyring" --kill all
    rm -f "$keyring"/S.*
  fi
  cp -a "$keyring" "$root/gnupg"
  on_exit "gpgconf --homedir '$root/gnupg' --kill all"
  : >"$scratch/pacman.log"
}
pacman_run() { # <directory> <pacman arguments>...
  "${as_root[@]}" pacman --config "$1/pacman.conf" --root "$1/root" --dbpath "$1/root/var/lib/pacman" \
    --cachedir "$1/cache" --gpgdir "$1/gnupg" --logfile "$1/pacman.log" --noconfirm "${@:2}" >>"$scratch/pacman.log" 2>&1
}
installed_pacman() { pacman --root "$1/root" --dbpath "$1/root/var/lib/pacman" -Q stalewood 2>/dev/null; }
# The version of stalewood that a pacman database names.
db_version() { bsdtar -xOf "$1" '*/desc' 2>/dev/null | awk 'named { print; exit } /^%VERSION%$/ { named = 1 }'; }

# --- the first release, installed --------------------------------------------
serve "$first"
apt_root=$scratch/apt
apt_state "$apt_root" "$served"
if apt_run "$apt_root" update && apt_run "$apt_root" install stalewood; then
  check_installed_tool "$apt_root/usr/bin/stalewood" apt
else
  fail "apt-get update and install stalewood:"$'\n'"$(cat "$scratch/apt.log")"
fi
timed "apt"

dnf_state
if dnf_run install stalewood; then
  check_installed_tool "$dnf/root/usr/bin/stalewood" dnf
  # The fingerprint dnf showed as it imported the key, which the user
  # compares with the site's.
  shown=$(sed -n 's/^ *Fingerprint: *//p' "$scratch/dnf.log" | head -n 1 | tr -d ' ')
  [[ -n $shown ]] && grep -qx -- "$shown" "$first/index.html" ||
    fail "index.html does not name the fingerprint dnf showed as it imported the key: ${shown:-none in its output}"
else
  fail "dnf install stalewood:"$'\n'"$(cat "$scratch/dnf.log")"
fi
timed "dnf"

zypper_state
if zypper_run install stalewood; then
  check_installed_tool "$zypper_root/usr/bin/stalewood" zypper
else
  fail "zypper install stalewood:"$'\n'"$(cat "$scratch/zypper.log")"
fi
timed "zypper"

pacman_root=$scratch/pacman
pacman_state "$pacman_root"
if pacman_run "$pacman_root" -Sy -dd stalewood; then
  check_installed_tool "$pacman_root/root/usr/bin/stalewood" pacman
else
  fail "pacman -Sy stalewood:"$'\n'"$(cat "$scratch/pacman.log")"
fi
timed "pacman"

# --- a second release, with the first's files --------------------------------
# The same packages as a newer version, an hour later; beside them, a stale
# package of a higher version that an earlier build left and SHA256SUMS
# does not list.
release_page "$first" "$scratch/pages/$version" "${package_dirs[@]}"
second_packages=$scratch/packages-$newer
repack "$newer" "$second_packages"
repack 9.9 "$scratch/stale"
cp "$scratch/stale/stalewood_9.9-1_amd64.deb" "$scratch/stale/stalewood-9.9-1-x86_64.pkg.tar.zst" \
  "$scratch/stale/stalewood-9.9-1.x86_64.rpm" "$second_packages/"
SOURCE_DATE_EPOCH=$((SOURCE_DATE_EPOCH + 3600)) make_repositories --previous "$scratch/pages/$version" "$second_packages" ||
  { cat "$scratch/target.log"; fail "the target with the first release as the previous one"; finish; }
second=$scratch/second
cp -a "$repositories" "$second"
release_page "$second" "$scratch/pages/$newer" "$second_packages"
check_tree "$second"
grep -q '9\.9' "$scratch/files" && fail "the stale package left beside the second release's is published: $(grep '9\.9' "$scratch/files")"
# Every file of the first tree but its indexes is in the second as it was,
# the first's by-hash indexes too.
(cd "$first" && find . -type f ! -path ./SHA256SUMS\* ! -path ./index.html ! -path './apt/dists/stable/*Release*' \
  ! -path '*/binary-*/Packages*' ! -path './rpm/repodata/repomd.xml*' ! -path './rpm/stalewood.repo' \
  ! -path './stalewood*' ! -path './arch/*/stalewood.*' -printf '%P\n') >"$scratch/kept"
while read -r file; do
  cmp -s "$first/$file" "$second/$file" || fail "the second release's tree lacks the first's $file, or changed it"
done <"$scratch/kept"
grep -q '/by-hash/SHA256/' "$scratch/kept" || fail "the first tree has no by-hash indexes to keep"
[[ $(db_version "$second/arch/x86_64/stalewood.db") == "$newer-1" ]] ||
  fail "the second release's pacman database names $(db_version "$second/arch/x86_64/stalewood.db"), not $newer-1"
timed "a second release"

serve "$second"
# apt: the newer with an upgrade, the older again by its version.
if apt_run "$apt_root" update && apt_run "$apt_root" upgrade; then
  [[ $(installed_deb "$apt_root") == "install ok installed $newer-1" ]] ||
    fail "apt-get upgrade left $(installed_deb "$apt_root")"
else
  fail "apt-get update and upgrade:"$'\n'"$(cat "$scratch/apt.log")"
fi
[[ $(apt_versions "$apt_root" | tr '\n' ' ') == "$deb_version $newer-1 " ]] ||
  fail "apt knows the versions $(apt_versions "$apt_root" | tr '\n' ' '), not $deb_version and $newer-1"
if apt_run "$apt_root" install --allow-downgrades "stalewood=$deb_version"; then
  [[ $(installed_deb "$apt_root") == "install ok installed $deb_version" ]] ||
    fail "apt-get install stalewood=$deb_version left $(installed_deb "$apt_root")"
  check_installed_tool "$apt_root/usr/bin/stalewood" "apt, by its version"
else
  fail "apt-get install stalewood=$deb_version:"$'\n'"$(cat "$scratch/apt.log")"
fi

# dnf: the newer with an upgrade, the older again with a downgrade to it.
if dnf_run upgrade stalewood; then
  [[ $(installed_rpm "$dnf/root") == "$newer-1" ]] || fail "dnf upgrade left $(installed_rpm "$dnf/root")"
else
  fail "dnf upgrade stalewood:"$'\n'"$(cat "$scratch/dnf.log")"
fi
if dnf_run downgrade "stalewood-$rpm_version"; then
  [[ $(installed_rpm "$dnf/root") == "$rpm_version" ]] || fail "dnf downgrade left $(installed_rpm "$dnf/root")"
else
  fail "dnf downgrade stalewood-$rpm_version:"$'\n'"$(cat "$scratch/dnf.log")"
fi

# zypper: the newer with an update that asks for no refresh (the repository
# refreshes itself), the older again by its version.
if zypper_run update stalewood; then
  [[ $(installed_rpm "$zypper_root") == "$newer-1" ]] ||
    fail "zypper update left $(installed_rpm "$zypper_root"): the repository did not refresh itself:"$'\n'"$(cat "$scratch/zypper.log")"
else
  fail "zypper update stalewood:"$'\n'"$(cat "$scratch/zypper.log")"
fi
if zypper_run install --oldpackage "stalewood-$rpm_version"; then
  [[ $(installed_rpm "$zypper_root") == "$rpm_version" ]] ||
    fail "zypper install --oldpackage left $(installed_rpm "$zypper_root")"
else
  fail "zypper install --oldpackage stalewood-$rpm_version:"$'\n'"$(cat "$scratch/zypper.log")"
fi

# pacman: the newer from the database, the older from its file, which
# pacman checks against its .sig beside it, and refuses without one.
if pacman_run "$pacman_root" -Syu -dd; then
  [[ $(installed_pacman "$pacman_root") == "stalewood $newer-1" ]] ||
    fail "pacman -Syu left $(installed_pacman "$pacman_root")"
else
  fail "pacman -Syu:"$'\n'"$(cat "$scratch/pacman.log")"
fi
older_package=arch/x86_64/stalewood-$arch_version-x86_64.pkg.tar.zst
if pacman_run "$pacman_root" -U -dd "file://$served/$older_package"; then
  [[ $(installed_pacman "$pacman_root") == "stalewood $arch_version" ]] ||
    fail "pacman -U of the older package left $(installed_pacman "$pacman_root")"
else
  fail "pacman -U $older_package:"$'\n'"$(cat "$scratch/pacman.log")"
fi
rm "$served/$older_package.sig" "$pacman_root"/cache/*
: >"$scratch/pacman.log"
pacman_run "$pacman_root" -Syu -dd || fail "pacman -Syu:"$'\n'"$(cat "$scratch/pacman.log")"
pacman_run "$pacman_root" -U -dd "file://$served/$older_package" &&
  fail "pacman -U installed the older package without its signature"
refused "pacman -U" "the older package without its signature" "$scratch/pacman.log" "failed retrieving file '${older_package##*/}.sig'"
timed "the second release, installed"

# apt asks for the indexes by hash: with their plain names gone it reads the
# second tree; with the first tree's Release served over the second tree,
# as a cache may serve it for a while, it still finds the indexes it names.
for release in second first; do
  serve "$second"
  [[ $release == first ]] && cp "$first"/apt/dists/stable/*Release* "$served/apt/dists/stable/"
  rm "$served"/apt/dists/stable/main/binary-*/Packages*
  apt_state "$scratch/apt-by-hash" "$served"
  expected=$deb_version
  [[ $release == second ]] && expected="$deb_version $newer-1"
  if apt_run "$scratch/apt-by-hash" update; then
    [[ $(apt_versions "$scratch/apt-by-hash" | tr '\n' ' ') == "$expected " ]] ||
      fail "apt by hash, the $release release's Release: the versions $(apt_versions "$scratch/apt-by-hash" | tr '\n' ' ')"
  else
    fail "apt-get update by hash, the $release release's Release:"$'\n'"$(cat "$scratch/apt.log")"
  fi
done
timed "apt by hash"

# --- a maintenance release of an older version, made after the newer --------
# It keeps the newer on the site, and in the pacman database; made before
# the newer instead, it gives the same indexes.
maintenance_packages=$scratch/packages-$older_line
repack "$older_line" "$maintenance_packages"
maintenance_epoch=$((SOURCE_DATE_EPOCH + 1800))
SOURCE_DATE_EPOCH=$maintenance_epoch make_repositories --previous "$scratch/pages/$version" \
  --previous "$scratch/pages/$newer" "$maintenance_packages" ||
  { cat "$scratch/target.log"; fail "the target with the maintenance release"; }
maintenance_last=$scratch/maintenance-last
cp -a "$repositories" "$maintenance_last"
check_tree "$maintenance_last"
[[ $(db_version "$maintenance_last/arch/x86_64/stalewood.db") == "$newer-1" ]] ||
  fail "after the maintenance release the pacman database names $(db_version "$maintenance_last/arch/x86_64/stalewood.db"), not $newer-1"
serve "$maintenance_last"
apt_state "$scratch/apt-maintenance" "$served"
apt_run "$scratch/apt-maintenance" update || fail "apt-get update after the maintenance release:"$'\n'"$(cat "$scratch/apt.log")"
[[ $(apt_versions "$scratch/apt-maintenance" | tr '\n' ' ') == "$deb_version $older_line-1 $newer-1 " ]] ||
  fail "after the maintenance release apt knows $(apt_versions "$scratch/apt-maintenance" | tr '\n' ' ')"
# The other order: the maintenance release first, then the newer.
SOURCE_DATE_EPOCH=$maintenance_epoch make_repositories --previous "$scratch/pages/$version" "$maintenance_packages" ||
  { cat "$scratch/target.log"; fail "the target with the maintenance release first"; }
release_page "$repositories" "$scratch/pages/$older_line" "$maintenance_packages"
SOURCE_DATE_EPOCH=$((SOURCE_DATE_EPOCH + 3600)) make_repositories --previous "$scratch/pages/$version" \
  --previous "$scratch/pages/$older_line" "$second_packages" ||
  { cat "$scratch/target.log"; fail "the target with the newer release last"; }
# The by-hash indexes and metadata files each carried forward differ (each
# tree keeps those of the trees before it); the rest is the same.
diff -r -x by-hash -x repodata -x 'SHA256SUMS*' "$maintenance_last" "$repositories" >"$scratch/orders.diff" 2>&1 &&
  cmp -s "$maintenance_last/rpm/repodata/repomd.xml" "$repositories/rpm/repodata/repomd.xml" ||
  fail "the two orders of two releases give other trees:"$'\n'"$(head "$scratch/orders.diff")"
timed "a maintenance release"

# --- the target's refusals ---------------------------------------------------
# Each leaves the tree it finds as it was.
mkdir "$scratch/refusals"
cp -a "$second_packages" "$scratch/refusals/missing"
rm "$scratch/refusals/missing/stalewood_${newer}-1_amd64.deb"
cp -a "$scratch/pages/$version" "$scratch/refusals/changed-page"
cp "$second/apt/pool/main/s/stalewood/stalewood_${newer}-1_amd64.deb" \
  "$scratch/refusals/changed-page/stalewood_${deb_version}_amd64.deb"
cp -a "$scratch/pages/$newer" "$scratch/refusals/other-bytes"
cp "$scratch/stale/stalewood_9.9-1_amd64.deb" "$scratch/refusals/other-bytes/stalewood_${newer}-1_amd64.deb"
(cd "$scratch/refusals/other-bytes" && find . -type f ! -name SHA256SUMS -printf '%P\0' | sort -z | xargs -0 sha256sum) \
  >"$scratch/refusals/sums" && mv "$scratch/refusals/sums" "$scratch/refusals/other-bytes/SHA256SUMS"
standing=$(listing "$repositories")
while IFS='|' read -r how message arguments; do
  read -ra arguments <<<"$arguments"
  if SOURCE_DATE_EPOCH=$((SOURCE_DATE_EPOCH + 3600)) make_repositories "${arguments[@]}"; then
    fail "the target ran with $how"
  elif ! grep -q "repositories: .*$message" "$scratch/target.log"; then
    fail "the target's message for $how:"$'\n'"$(cat "$scratch/target.log")"
  fi
  [[ $(listing "$repositories") == "$standing" && ! -e $repositories.new ]] || fail "the target, refusing $how, changed the tree"
done <<EOF
a listed package missing|a file is missing or differs from its line in SHA256SUMS|$scratch/refusals/missing
an earlier release's file changed|changed-page: a file is missing or differs|--previous $scratch/refusals/changed-page $second_packages
a published version's other bytes|published other bytes under this name, and a version is published once|--previous $scratch/pages/$version --previous $scratch/refusals/other-bytes $second_packages
EOF
timed "the target's refusals"

# --- the clients' refusals ---------------------------------------------------
# Each a copy of the first tree spoilt one way, served where the first was;
# every client starts afresh, must fail with its own words, and install nothing.
flip_byte() { # <file>: one byte in the middle changed, the size kept
  local offset=$(($(stat -c %s "$1") / 2)) byte
  byte=$(od -An -tu1 -j "$offset" -N1 "$1" | tr -d ' ')
  printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$offset" conv=notrunc status=none
}
spoil() { # <how>
  serve "$first"
  local apt_dir=$served/apt/dists/stable rpm_dir=$served/rpm/repodata arch_dir=$served/arch/x86_64
  case $1 in
    unsigned)
      rm "$apt_dir/InRelease" "$apt_dir/Release.gpg" "$rpm_dir/repomd.xml.asc" "$arch_dir"/stalewood.db*.sig ;;
    "another key")
      sign=(gpg --homedir "$other" --batch --yes --quiet)
      "${sign[@]}" --clearsign --output "$apt_dir/InRelease" "$apt_dir/Release"
      "${sign[@]}" --detach-sign --armor --output "$apt_dir/Release.gpg" "$apt_dir/Release"
      "${sign[@]}" --detach-sign --armor --output "$rpm_dir/repomd.xml.asc" "$rpm_dir/repomd.xml"
      for db in "$arch_dir/stalewood.db" "$arch_dir/stalewood.db.tar.gz"; do
        "${sign[@]}" --detach-sign --output "$db.sig" "$db"
      done ;;
    "a package changed")
      flip_byte "$served/apt/pool/main/s/stalewood/stalewood_${deb_version}_amd64.deb"
      flip_byte "$served/rpm/stalewood-${rpm_version}.x86_64.rpm"
      flip_byte "$arch_dir/stalewood-${arch_version}-x86_64.pkg.tar.zst" ;;
  esac
}
for how in unsigned "another key" "a package changed"; do
  spoil "$how"
  case $how in
    unsigned)
      apt_error="is not signed" dnf_error="GPG signature is not available" zypper_error="is unsigned"
      pacman_error="failed retrieving file 'stalewood.db.sig'" ;;
    "another key")
      apt_error="NO_PUBKEY $other_signer" dnf_error="repomd.xml GPG signature verification error"
      zypper_error="signed with an unknown key" pacman_error="unknown public key\|invalid or corrupted database" ;;
    *)
      apt_error="Hash Sum mismatch" dnf_error="Checksum doesn't match\|checksum" zypper_error="[Dd]igest\|[Cc]hecksum"
      pacman_error="invalid or corrupted package" ;;
  esac

  apt_state "$apt_root" "$served"
  apt_run "$apt_root" update && apt_run "$apt_root" install stalewood && fail "apt, $how: installed"
  refused apt "$how" "$scratch/apt.log" "$apt_error"
  [[ -z $(installed_deb "$apt_root") && ! -e $apt_root/usr/bin/stalewood ]] || fail "apt, $how: stalewood installed"

  dnf_state
  dnf_run install stalewood && fail "dnf, $how: installed"
  refused dnf "$how" "$scratch/dnf.log" "$dnf_error"
  [[ -z $(installed_rpm "$dnf/root") ]] || fail "dnf, $how: stalewood installed"
  if [[ $how == "a package changed" ]]; then
    checked=$(rpm --dbpath "$rpmdb" --checksig "$served/rpm/stalewood-${rpm_version}.x86_64.rpm" 2>&1) &&
      fail "rpm --checksig accepts a changed package: $checked"
  fi

  zypper_state
  zypper_run install stalewood && fail "zypper, $how: installed"
  refused zypper "$how" "$scratch/zypper.log" "$zypper_error"
  [[ -z $(installed_rpm "$zypper_root") ]] || fail "zypper, $how: stalewood installed"

  pacman_state "$pacman_root"
  pacman_run "$pacman_root" -Sy -dd stalewood && fail "pacman, $how: installed"
  refused pacman "$how" "$scratch/pacman.log" "$pacman_error"
  [[ -z $(installed_pacman "$pacman_root") && ! -e $pacman_root/root/usr/bin/stalewood ]] ||
    fail "pacman, $how: stalewood installed"
  timed "refused: $how"
done

finish "the repositories: signed, the same from run to run, every release's versions kept, installed, upgraded and installed again by version by apt, dnf, zypper and pacman, read by hash, and refused when spoilt"
