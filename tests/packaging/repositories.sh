#!/usr/bin/env bash
# The repositories target (packaging/make-repositories.sh) against each
# distribution's own client, offline, over file:// addresses, with a
# throwaway key made here and removed at the end:
#
#   - without STALEWOOD_SIGNING_KEY, or with a key not in the keyring, the
#     target fails with a message that says so and writes nothing;
#   - the tree holds what it should, only the public key, a SHA256SUMS whose
#     signature gpgv accepts and whose lines match the files; the packages
#     packaging made are left as they were;
#   - a second run from the same packages and key writes the same bytes;
#   - apt (its own state, a .sources entry with Signed-By) updates and
#     installs stalewood, which runs; dnf (gpgcheck and repo_gpgcheck) finds
#     and downloads it, and rpm --checksig accepts it with the public key
#     imported, and only then; pacman (SigLevel = Required, its own root and
#     keyring, the key added and signed locally as the README says) installs
#     it;
#   - a newer version, published by a second run, is installed by
#     apt-get upgrade and pacman -Syu;
#   - each client refuses metadata that is unsigned or signed by another key,
#     and a package changed after signing, with its own error, and nothing is
#     installed.
#
# Nothing here provides git or the C library to the clients' empty roots:
# apt's state lists two stand-ins of those names, dnf downloads without
# installing, and pacman waives dependencies (-dd).
#
# The newer version is the same packages repacked with a higher version,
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
# The newer version of the upgrade: above this one for apt and pacman alike.
newer_version=$version.1-1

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

# dpkg, pacman and pacman-key install only as root: anyone else runs them as
# root of a user namespace of their own.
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

package_files() { # <pattern>: the files of every package directory that match
  local dir
  for dir in "${package_dirs[@]}"; do
    compgen -G "$dir/$1"
  done
}

# pack_pacman TREE OUTPUT-DIR: a tree holding a .PKGINFO as a pacman package.
pack_pacman() {
  local version arch
  version=$(awk '/^pkgver = / { print $3 }' "$1/.PKGINFO")
  arch=$(awk '/^arch = / { print $3 }' "$1/.PKGINFO")
  (cd "$1" && ls -A | sort | bsdtar -cf - -T - | zstd -q) >"$2/stalewood-$version-$arch.pkg.tar.zst"
}
[[ -n $(package_files '*.pkg.tar.zst') ]] || { echo "FAIL: packaging made no pacman package"; exit 1; }
timed "throwaway keys"

# The target, with this test's package directories and address.
served=$scratch/served
repositories=$build/repositories
on_exit 'rm -rf "$repositories"'
make_repositories() { # <package dir>... ; the rest as the environment has it
  local dirs
  dirs=$(IFS=';' && echo "$*")
  "$cmake" -D "STALEWOOD_PACKAGE_DIRS=$dirs" \
    -D "STALEWOOD_REPOSITORY_URL=file://$served" "$build" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "FAIL: configuring $build"; exit 1; }
  "$cmake" --build "$build" --target repositories >"$scratch/target.log" 2>&1
}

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
STALEWOOD_SIGNING_KEY=$key make_repositories "${package_dirs[@]}" ||
  { cat "$scratch/target.log"; echo "FAIL: the repositories target"; exit 1; }
cp -a "$repositories" "$scratch/first"
timed "the target"

# What the tree holds.
(cd "$repositories" && find . -type f | sort) >"$scratch/files"
for file in stalewood-archive-keyring.gpg stalewood.asc SHA256SUMS SHA256SUMS.asc \
  apt/dists/stable/InRelease apt/dists/stable/Release.gpg apt/dists/stable/main/binary-amd64/Packages \
  apt/pool/main/s/stalewood/stalewood_${deb_version}_amd64.deb rpm/repodata/repomd.xml rpm/repodata/repomd.xml.asc \
  rpm/stalewood-${rpm_version}.x86_64.rpm rpm/stalewood.repo arch/x86_64/stalewood.db arch/x86_64/stalewood.db.sig \
  arch/x86_64/stalewood.files.sig arch/x86_64/stalewood-${arch_version}-x86_64.pkg.tar.zst.sig; do
  grep -qx "./$file" "$scratch/files" || fail "no $file in the tree"
done
if [[ -d ${package_dirs[1]:-} ]]; then
  for file in apt/dists/stable/main/binary-arm64/Packages rpm/stalewood-${rpm_version}.aarch64.rpm arch/aarch64/stalewood.db; do
    grep -qx "./$file" "$scratch/files" || fail "no $file in the tree"
  done
fi
if [[ -d ${package_dirs[2]:-} ]]; then
  for file in apt/dists/stable/main/binary-armhf/Packages apt/pool/main/s/stalewood/stalewood_${deb_version}_armhf.deb \
    stalewood-${version}-linux-armv7.tar.gz; do
    grep -qx "./$file" "$scratch/files" || fail "no $file in the tree"
  done
fi
[[ -z $(find "$repositories" -type l) ]] || fail "links in the tree, which a web server may not serve"
unreadable=$(find "$repositories" ! -perm -o=r -printf '%M %P\n')
[[ -z $unreadable ]] || fail "files a web server's user may not read:"$'\n'"$unreadable"
gpg --batch --list-packets "$repositories/stalewood-archive-keyring.gpg" 2>&1 | grep -qi secret &&
  fail "a secret key in stalewood-archive-keyring.gpg"
grep -rlI -e "PRIVATE KEY" "$repositories" && fail "a private key in the tree"
after=$(for dir in "${package_dirs[@]}"; do sha256sum "$dir"/*.rpm "$dir"/*.deb 2>/dev/null; done)
[[ $before == "$after" ]] || fail "the target changed the packages that packaging made"
(
  cd "$repositories"
  gpgv --keyring ./stalewood-archive-keyring.gpg SHA256SUMS.asc SHA256SUMS 2>/dev/null ||
    echo "FAIL: gpgv refuses SHA256SUMS.asc"
  find . -type f \( -name '*.deb' -o -name '*.rpm' -o -name '*.pkg.tar.zst' -o -name '*.tar.gz' \) \
    ! -name 'stalewood.*' -exec sha256sum {} + | sed 's|  .*/|  |' | sort -k2 | diff -u - SHA256SUMS ||
    echo "FAIL: SHA256SUMS does not list the packages as published"
) | grep FAIL && failures=$((failures + 1))
timed "the tree"

# Two runs, one byte for byte like the other, whatever the time and umask.
sleep 1
(umask 077 && STALEWOOD_SIGNING_KEY=$key make_repositories "${package_dirs[@]}") ||
  { cat "$scratch/target.log"; fail "the second run"; }
diff -r "$scratch/first" "$repositories" >/dev/null || fail "a second run from the same packages and key differs:
$(diff -r "$scratch/first" "$repositories" | head)"
listing() { (cd "$1" && find . -printf '%M %T@ %P\n' | sort); }
diff -u <(listing "$scratch/first") <(listing "$repositories") ||
  fail "a second run gives the files other modes or times"
timed "a second run"

# --- rpm and dnf ------------------------------------------------------------
rpmdb=$scratch/rpmdb
rpm_tree=$scratch/first/rpm/stalewood-${rpm_version}.x86_64.rpm
rpm --dbpath "$rpmdb" --checksig "$rpm_tree" >/dev/null 2>&1 &&
  fail "rpm --checksig accepts the package with no key imported"
rpm --dbpath "$rpmdb" --import "$scratch/first/stalewood.asc" || fail "rpm --import stalewood.asc"
checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm_tree" 2>&1) && [[ $checked == *"digests signatures OK"* ]] ||
  fail "rpm --checksig: $checked"
# Packaging's own RPMs stay unsigned, and signing changed nothing else in the
# copies: what doc/packaging.md tells a rebuilder to compare.
for rpm_file in "${package_dirs[0]}"/*.rpm; do
  checked=$(rpm --dbpath "$rpmdb" --checksig "$rpm_file" 2>&1) && [[ $checked == *"digests signatures OK"* ]] &&
    fail "packaging's own RPM was signed: $checked"
  digests=("$rpm_file" "$scratch/first/rpm/${rpm_file##*/}")
  for index in 0 1; do
    digests[index]=$(rpm -qp --qf '%{SHA256HEADER} %{PAYLOADDIGEST}' "${digests[index]}" 2>/dev/null)
  done
  [[ ${digests[0]} == "${digests[1]}" ]] || fail "${rpm_file##*/}: signing changed more than the signature"
done

# dnf with a configuration of its own, and the repository's .repo file as the
# README tells users to install it; the host's plugin that adds a repository
# of its own (local) is left out.
# dnf imports the key into a keyring in its cache, with an agent of its own.
dnf_stop() {
  local keyring
  for keyring in "$scratch"/dnf/cache/*/pubring; do
    [[ -d $keyring ]] && gpgconf --homedir "$keyring" --kill all
  done
}
on_exit dnf_stop
dnf_run() { # <tree>
  local tree=$1 dnf=$scratch/dnf
  dnf_stop
  rm -rf "$dnf" && mkdir -p "$dnf/repos" "$dnf/root" "$dnf/out"
  sed "s|file://$served|file://$tree|" "$tree/rpm/stalewood.repo" >"$dnf/repos/stalewood.repo"
  # The checks are the .repo file's own: dnf's defaults check nothing.
  cat >"$dnf/dnf.conf" <<EOF
[main]
skip_if_unavailable=0
reposdir=$dnf/repos
cachedir=$dnf/cache
logdir=$dnf
EOF
  dnf --config "$dnf/dnf.conf" --disableplugin local --installroot "$dnf/root" --releasever 12 --assumeyes \
    download --arch x86_64 --destdir "$dnf/out" stalewood >"$scratch/dnf.log" 2>&1
}
if dnf_run "$scratch/first"; then
  downloaded=$scratch/dnf/out/stalewood-${rpm_version}.x86_64.rpm
  checked=$(rpm --dbpath "$rpmdb" --checksig "$downloaded" 2>&1) && [[ $checked == *"digests signatures OK"* ]] ||
    fail "rpm --checksig of what dnf downloaded: $checked"
else
  fail "dnf download stalewood:"$'\n'"$(cat "$scratch/dnf.log")"
fi
timed "rpm and dnf"

# --- apt ---------------------------------------------------------------------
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
}
apt_run() { # <directory> <apt-get arguments>...
  APT_CONFIG=$1/etc/apt/apt.conf "${as_root[@]}" apt-get -q -y "${@:2}" >>"$scratch/apt.log" 2>&1
}
installed_deb() { dpkg-query --admindir="$1/var/lib/dpkg" -W -f '${Status} ${Version}' stalewood 2>/dev/null; }

apt_root=$scratch/apt
rm -rf "$served" && cp -a "$scratch/first" "$served"
apt_state "$apt_root" "$served"
: >"$scratch/apt.log"
if apt_run "$apt_root" update && apt_run "$apt_root" install stalewood; then
  check_installed_tool "$apt_root/usr/bin/stalewood" apt
else
  fail "apt-get update and install stalewood:"$'\n'"$(cat "$scratch/apt.log")"
fi
timed "apt"

# --- pacman ------------------------------------------------------------------
# Its own root, database and keyring: the key added and signed locally with
# pacman-key, and the repository's section, as the README gives them.
pacman_root=$scratch/pacman
pacman_state() { # <directory>
  local root=$1
  rm -rf "$root"
  mkdir -p "$root/root/var/lib/pacman" "$root/cache"
  cat >"$root/pacman.conf" <<EOF
[options]
Architecture = x86_64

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
}
pacman_run() { # <directory> <pacman arguments>...
  "${as_root[@]}" pacman --config "$1/pacman.conf" --root "$1/root" --dbpath "$1/root/var/lib/pacman" \
    --cachedir "$1/cache" --gpgdir "$1/gnupg" --logfile "$1/pacman.log" --noconfirm "${@:2}" >>"$scratch/pacman.log" 2>&1
}
installed_pacman() { pacman --root "$1/root" --dbpath "$1/root/var/lib/pacman" -Q stalewood 2>/dev/null; }
pacman_state "$pacman_root"
: >"$scratch/pacman.log"
if pacman_run "$pacman_root" -Sy -dd stalewood; then
  check_installed_tool "$pacman_root/root/usr/bin/stalewood" pacman
else
  fail "pacman -Sy stalewood:"$'\n'"$(cat "$scratch/pacman.log")"
fi
timed "pacman"

# --- an upgrade --------------------------------------------------------------
# The same packages with a higher version, published an hour later.
newer=$scratch/newer
mkdir -p "$newer"
mapfile -t debs < <(package_files '*.deb')
for deb in "${debs[@]}"; do
  tree=$scratch/deb-tree
  rm -rf "$tree" && dpkg-deb --raw-extract "$deb" "$tree"
  sed -i "s/^Version: .*/Version: $newer_version/" "$tree/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$tree" "$newer/" >/dev/null
done
mapfile -t pacman_packages < <(package_files '*.pkg.tar.zst')
for package in "${pacman_packages[@]}"; do
  tree=$scratch/pacman-tree
  rm -rf "$tree" && mkdir "$tree" && bsdtar -xf "$package" -C "$tree"
  sed -i "s/^pkgver = .*/pkgver = $newer_version/" "$tree/.PKGINFO"
  pack_pacman "$tree" "$newer"
done
SOURCE_DATE_EPOCH=$((SOURCE_DATE_EPOCH + 3600)) STALEWOOD_SIGNING_KEY=$key make_repositories "$newer" ||
  { cat "$scratch/target.log"; fail "the target with the newer packages"; }
rm -rf "$served" && cp -a "$repositories" "$served"
if apt_run "$apt_root" update && apt_run "$apt_root" upgrade; then
  [[ $(installed_deb "$apt_root") == "install ok installed $newer_version" ]] ||
    fail "apt-get upgrade left $(installed_deb "$apt_root")"
else
  fail "apt-get update and upgrade:"$'\n'"$(cat "$scratch/apt.log")"
fi
if pacman_run "$pacman_root" -Syu -dd; then
  [[ $(installed_pacman "$pacman_root") == "stalewood $newer_version" ]] ||
    fail "pacman -Syu left $(installed_pacman "$pacman_root")"
else
  fail "pacman -Syu:"$'\n'"$(cat "$scratch/pacman.log")"
fi
timed "an upgrade"

# --- the refusals ------------------------------------------------------------
# Each a copy of the first tree spoilt one way, served where the first was;
# every client starts afresh, must fail with its own words, and install nothing.
flip_byte() { # <file>: one byte in the middle changed, the size kept
  local offset=$(($(stat -c %s "$1") / 2)) byte
  byte=$(od -An -tu1 -j "$offset" -N1 "$1" | tr -d ' ')
  printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$offset" conv=notrunc status=none
}
spoil() { # <how>
  rm -rf "$served" && cp -a "$scratch/first" "$served"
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
refused() { # <client> <case> <log> <pattern of the client's error>
  local line
  if line=$(grep -m 1 -e "$4" "$3"); then
    echo "$1, $2: $line"
  else
    fail "$1, $2: not refused with \"$4\":"$'\n'"$(cat "$3")"
  fi
}
for how in unsigned "another key" "a package changed"; do
  spoil "$how"
  case $how in
    unsigned) apt_error="is not signed" dnf_error="GPG signature is not available" pacman_error="failed retrieving file 'stalewood.db.sig'" ;;
    "another key") apt_error="NO_PUBKEY ${other_key: -16}" dnf_error="repomd.xml GPG signature verification error" pacman_error="unknown public key\|invalid or corrupted database" ;;
    *) apt_error="Hash Sum mismatch" dnf_error="Checksum doesn't match\|checksum" pacman_error="invalid or corrupted package" ;;
  esac

  apt_state "$apt_root" "$served"
  : >"$scratch/apt.log"
  apt_run "$apt_root" update && apt_run "$apt_root" install stalewood && fail "apt, $how: installed"
  refused apt "$how" "$scratch/apt.log" "$apt_error"
  [[ -z $(installed_deb "$apt_root") && ! -e $apt_root/usr/bin/stalewood ]] || fail "apt, $how: stalewood installed"

  dnf_run "$served" && fail "dnf, $how: downloaded"
  refused dnf "$how" "$scratch/dnf.log" "$dnf_error"
  if [[ $how == "a package changed" ]]; then
    checked=$(rpm --dbpath "$rpmdb" --checksig "$served/rpm/stalewood-${rpm_version}.x86_64.rpm" 2>&1) &&
      fail "rpm --checksig accepts a changed package: $checked"
  fi

  pacman_state "$pacman_root"
  : >"$scratch/pacman.log"
  pacman_run "$pacman_root" -Sy -dd stalewood && fail "pacman, $how: installed"
  refused pacman "$how" "$scratch/pacman.log" "$pacman_error"
  [[ -z $(installed_pacman "$pacman_root") && ! -e $pacman_root/root/usr/bin/stalewood ]] ||
    fail "pacman, $how: stalewood installed"
  timed "refused: $how"
done

finish "the repositories: signed, the same from run to run, installed and upgraded by apt and pacman, downloaded by dnf, and refused when spoilt"
