#!/usr/bin/env bash
# Every program in every package installs on a C library as old as the
# floor: no ELF file in a package asks for a GLIBC_ symbol version newer
# than <floor> (2.28, RHEL 8's). Each file's versions are read from both
# places that hold them: its dynamic symbols (a symbol and the version it
# binds to, which is named when it is too new) and its version needs (every
# version the loader must find, a symbol or not). A static program asks
# for none.
#
# Each argument is a package, or a directory whose packages are all read:
# .deb, .rpm, .tar.gz and .pkg.tar.zst. A directory with no package, and a
# package with no ELF file in it, fail.
#
# usage: glibc_floor.sh <floor> <package or directory>...
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
floor=$1
shift

packages=()
for argument in "$@"; do
  if [[ -d $argument ]]; then
    found=$(find "$argument" -maxdepth 1 -type f \
      \( -name '*.deb' -o -name '*.rpm' -o -name '*.tar.gz' -o -name '*.pkg.tar.zst' \) | sort)
    [[ -n $found ]] || fail "no package in $argument"
    [[ -z $found ]] || mapfile -t -O "${#packages[@]}" packages <<<"$found"
  elif [[ -f $argument ]]; then
    packages+=("$argument")
  else
    fail "no package $argument"
  fi
done

# The versions of a file, a line each: "<version> <symbol>", the symbol "-"
# for a version needed with no symbol of its own named.
glibc_versions() {
  readelf --dyn-syms -W "$1" | sed -n 's/.* \([^ @]*\)@@*GLIBC_\([0-9.]*\).*/\2 \1/p'
  readelf -VW "$1" | sed -n 's/.*Name: GLIBC_\([0-9.]*\) .*/\1 -/p'
}
newer_than_floor() { # version
  [[ $1 != "$floor" && $(printf '%s\n%s\n' "$floor" "$1" | sort -V | tail -n 1) == "$1" ]]
}

for package in "${packages[@]}"; do
  name=$(basename "$package")
  tree=$scratch/$name
  mkdir "$tree"
  case $name in
  *.deb) dpkg-deb --extract "$package" "$tree" ;;
  *.rpm) rpm2cpio "$package" | (cd "$tree" && cpio --extract --make-directories --quiet) ;;
  *.tar.gz) tar -xzf "$package" -C "$tree" ;;
  *.pkg.tar.zst) tar --zstd -xf "$package" -C "$tree" ;;
  esac || { fail "cannot unpack $name"; continue; }

  elves=0
  while IFS= read -r -d '' file; do
    [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == '177ELF' ]] || continue
    elves=$((elves + 1))
    path=${file#"$tree"/}
    versions=$(glibc_versions "$file" | sort -u)
    too_new=()
    while read -r version symbol; do
      if [[ -z $version ]] || ! newer_than_floor "$version"; then
        continue
      fi
      if [[ $symbol != - ]]; then
        too_new+=("$symbol@GLIBC_$version")
      elif ! grep -q "^$version [^-]" <<<"$versions"; then
        too_new+=("GLIBC_$version (needed, no symbol named)")
      fi
    done <<<"$versions"
    if ((${#too_new[@]})); then
      fail "$name: $path asks for versions newer than GLIBC_$floor: ${too_new[*]}"
    elif [[ -z $versions ]]; then
      echo "$name: $path asks for no GLIBC_ version (static)"
    else
      echo "$name: $path asks for GLIBC_$(cut -d ' ' -f 1 <<<"$versions" | sort -V | tail -n 1) at most"
    fi
  done < <(find "$tree" -type f -print0)
  ((elves)) || fail "$name holds no ELF file"
done

finish "every program in ${#packages[@]} package(s) installs on glibc $floor or later"
