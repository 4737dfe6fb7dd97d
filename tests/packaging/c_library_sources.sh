#!/usr/bin/env bash
# packaging/c-library-sources:
#
#   - its apt is its own: with a made-up /etc/apt mounted over the
#     machine's in a mount namespace of the check's own (the one-line form
#     in sources.list and a *.list, the deb822 form of Debian 12's images in
#     a *.sources, and an apt.conf, an apt.conf.d, a trusted.gpg.d and a
#     preferences.d each setting what apt must not read), --show gives a
#     deb-src line, signed by Debian's archive keyring, for each deb entry
#     of this Debian release's suites with main, and none for a deb-src, a
#     disabled or commented entry, another release, another signer or no
#     main; and its apt-config dump holds none of those settings, and names
#     every file and directory of configuration, keys, preferences and
#     sources by a path of its own, none in /etc/apt (auth.conf is still
#     the machine's);
#   - it fetches the Debian source package of the C library that the amd64
#     tool embeds, at the version of this machine's libc6-dev, and of the
#     cross-toolchain-base that built the Arm ones, each one --wanted gives
#     as required; every file each .dsc names is there with the SHA-256 it
#     gives; an optional one it lacks is named.
#
# The fetch is skipped (exit 77) with the reason when Debian's archive
# cannot be reached, or lacks a file its own index names (a partial mirror).
#
# usage: c_library_sources.sh <source dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$1
script=$source/packaging/c-library-sources

# The made-up /etc/apt.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
etc=$scratch/etc-apt
mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d" "$etc/trusted.gpg.d" "$etc/preferences.d"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$etc/sources.list" <<EOF
# the one-line form
deb http://one.example.invalid/debian $codename main contrib
deb [ arch=amd64 signed-by=$keyring ] http://one.example.invalid/debian $codename-updates main
deb-src http://one.example.invalid/debian $codename main
deb http://nomain.example.invalid/debian $codename contrib non-free
deb [signed-by=/etc/apt/keyrings/vendor.gpg] http://vendor.example.invalid/apt $codename main
deb http://one.example.invalid/debian oldstable main
#deb http://commented.example.invalid/debian $codename main
EOF
echo "deb http://list.example.invalid/debian $codename-backports main   # a comment" >"$etc/sources.list.d/more.list"
cat >"$etc/sources.list.d/debian.sources" <<EOF
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb822.example.invalid/debian
Suites: $codename $codename-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: http://deb822.example.invalid/debian-security
Suites: $codename-security
Components: main
Signed-By: $keyring

Types: deb deb-src
URIs: http://disabled.example.invalid/debian
Suites: $codename
Components: main
Enabled: no

Types: deb
URIs: http://inline.example.invalid/apt
Suites: $codename
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 -----END PGP PUBLIC KEY BLOCK-----
EOF
echo 'Stalewood::Read "apt.conf";' >"$etc/apt.conf"
cat >"$etc/apt.conf.d/99stand-in" <<'EOF'
Stalewood::Read "apt.conf.d";
Acquire::http::Proxy "http://127.0.0.1:9/";
Dir::Etc::trustedparts "/etc/apt/trusted.gpg.d";
EOF
cp "$keyring" "$etc/trusted.gpg.d/stand-in.gpg"
printf 'Package: *\nPin: release a=%s\nPin-Priority: 1\n' "$codename" >"$etc/preferences.d/stand-in"

as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)
# shellcheck disable=SC2016 # the inner shell expands them
if ! "${as_root[@]}" unshare --mount sh -c 'mount --bind "$1" /etc/apt && exec bash "$2" --show' sh "$etc" "$script" \
     >"$scratch/show" 2>&1; then
  fail "c-library-sources --show with the made-up /etc/apt: $(cat "$scratch/show")"
fi
lines=$(grep '^deb' "$scratch/show")
expected="deb-src [signed-by=$keyring] http://one.example.invalid/debian $codename main
deb-src [signed-by=$keyring] http://one.example.invalid/debian $codename-updates main
deb-src [signed-by=$keyring] http://list.example.invalid/debian $codename-backports main
deb-src [signed-by=$keyring] http://deb822.example.invalid/debian $codename main
deb-src [signed-by=$keyring] http://deb822.example.invalid/debian $codename-updates main
deb-src [signed-by=$keyring] http://deb822.example.invalid/debian-security $codename-security main"
[[ $lines == "$expected" ]] || fail "the deb-src lines from the machine's sources: $lines"
grep -E 'Stalewood|Proxy "http://127|/etc/apt|/trusted\.gpg\.d' "$scratch/show" | grep -v '^Dir::Etc::netrc' >"$scratch/leaks" &&
  fail "c-library-sources' apt configuration reads the machine's: $(cat "$scratch/leaks")"
# Each file and directory of apt's configuration, keys and preferences
# named by a path of its own, outside /etc/apt.
for name in main parts trusted trustedparts preferences preferencesparts sourcelist sourceparts; do
  grep -qE "^Dir::Etc::$name \"/" "$scratch/show" && ! grep -qE "^Dir::Etc::$name \"/etc/apt" "$scratch/show" ||
    fail "c-library-sources' apt reads Dir::Etc::$name of the machine: $(grep "^Dir::Etc::$name " "$scratch/show")"
done

if ! bash "$script" "$scratch/out" >"$scratch/log" 2>&1; then
  if grep -Eq 'Could not resolve|Failed to fetch .*(404|Connection|timed out)|Temporary failure' "$scratch/log"; then
    ((failures == 0)) || finish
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
while read -r pair need; do
  if [[ $need == required ]]; then
    [[ " ${expected[*]} " == *" ${pair/=/_}.dsc "* ]] || fail "--wanted gives $pair as required, which the build does not embed"
  elif [[ ! -f $scratch/out/${pair/=/_}.dsc ]]; then
    grep -qF "not in Debian's archive any more: $pair;" "$scratch/log" || fail "$pair is neither fetched nor named"
  fi
done < <(bash "$script" --wanted)
for dsc in "${expected[@]}"; do
  require_file "$scratch/out/$dsc"
  # The Checksums-Sha256 field: " <sum> <size> <name>" a line.
  sums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$scratch/out/$dsc" | awk '{ print $1 "  " $3 }')
  [[ -n $sums ]] || fail "$dsc names no file"
  (cd "$scratch/out" && sha256sum --check --quiet <<<"$sums") || fail "the files $dsc names"
done
finish "its own apt, deb-src lines from both forms of the machine's sources; the source packages of the embedded C library: $(cd "$scratch/out" && echo *.dsc)"
