# shellcheck shell=sh
# Sourced by install_test.sh --repository: adds the signed repositories at
# $url and their key, command for command as the README's "Install"
# says, starting from a minimal image (so the tools those
# steps use come first: ca-certificates, curl, gpg), and installs stalewood
# from them with $client.
#
# A tool the image already has is not installed again: Rocky Linux 9's and
# Amazon Linux 2023's curl-minimal and Amazon Linux's gnupg2-minimal
# conflict with curl and gnupg2, and provide the commands.
#
# The .repo file names the address the site is published at. A site served
# from another address before it is published (the release's check on the
# job's loopback address) is added with that address in the file replaced
# by $url, and said so; the published site is added as it is.

# need COMMAND PACKAGE: PACKAGE from the system's archive, unless COMMAND is
# there.
need() {
  command -v "$1" >/dev/null || system_install "$2"
}

# repo_file: $url's .repo file in $work/stalewood.repo, pointed at $url;
# $published is the address it names.
repo_file() {
  curl -fsSL -o "$work/stalewood.repo" "$url/rpm/stalewood.repo"
  published=$(sed -n 's|^baseurl=\(.*\)/rpm/*$|\1|p' "$work/stalewood.repo")
  if [ -z "$published" ]; then
    cat "$work/stalewood.repo"
    echo "FAIL: $url/rpm/stalewood.repo has no baseurl=<address>/rpm" && exit 1
  fi
  if [ "$published" != "$url" ]; then
    echo "NOTE: the site at $url names $published in its .repo file, which is added with $url in its place"
    awk -v from="$published" -v to="$url" '{
      out = ""
      while ((i = index($0, from)) > 0) { out = out substr($0, 1, i - 1) to; $0 = substr($0, i + length(from)) }
      print out $0
    }' "$work/stalewood.repo" >"$work/stalewood.repo.here"
    mv "$work/stalewood.repo.here" "$work/stalewood.repo"
  fi
  # Else the client would install, unseen, from the published site.
  if grep -v "^baseurl=$url/rpm/*\$" "$work/stalewood.repo" | grep -q "^baseurl=" ||
    grep -v "^gpgkey=$url/" "$work/stalewood.repo" | grep -q "^gpgkey="; then
    cat "$work/stalewood.repo"
    echo "FAIL: the .repo file above names another address than $url" && exit 1
  fi
}

case $client in
apt)
  system_install ca-certificates curl gpg
  curl -fsSL -o /usr/share/keyrings/stalewood-archive-keyring.gpg "$url/stalewood-archive-keyring.gpg"
  gpg --show-keys /usr/share/keyrings/stalewood-archive-keyring.gpg
  tee /etc/apt/sources.list.d/stalewood.sources >/dev/null <<END
Types: deb
URIs: $url/apt
Suites: stable
Components: main
Signed-By: /usr/share/keyrings/stalewood-archive-keyring.gpg
END
  apt-get update -qq && apt-get install -y -qq stalewood-archive-keyring stalewood
  ;;
dnf)
  system_install ca-certificates
  need curl curl
  need gpg gnupg2
  repo_file
  cp "$work/stalewood.repo" /etc/yum.repos.d/stalewood.repo
  # -y answers the question whether to import the key, as a user does after
  # comparing the fingerprint.
  dnf install -y -q --setopt=tsflags= stalewood
  ;;
zypper)
  system_install ca-certificates
  need curl curl
  need gpg gpg2
  repo_file
  if [ "$published" = "$url" ]; then
    zypper --non-interactive addrepo "$url/rpm/stalewood.repo"
  else
    zypper --non-interactive addrepo "$work/stalewood.repo"
  fi
  zypper --non-interactive --gpg-auto-import-keys install stalewood
  ;;
pacman)
  system_install ca-certificates curl gnupg
  # The Arch Linux image ships pacman's keyring without its local key,
  # which --lsign-key signs with ("There is no secret key available to
  # sign with"): --init makes one, as installing Arch Linux does, and
  # leaves a keyring that has one as it is.
  pacman-key --init
  (cd "$work" && curl -fsSLO "$url/stalewood.asc" && gpg --show-keys stalewood.asc && pacman-key --add stalewood.asc)
  fingerprint=$(gpg --show-keys --with-colons "$work/stalewood.asc" | awk -F: '$1 == "fpr" { print $10; exit }')
  pacman-key --lsign-key "$fingerprint"
  printf '\n[stalewood]\nSigLevel = Required\nServer = %s/arch/$arch\n' "$url" >>/etc/pacman.conf
  pacman -Syu --noconfirm stalewood
  ;;
*)
  echo "FAIL: no repository for $client" && exit 1
  ;;
esac
