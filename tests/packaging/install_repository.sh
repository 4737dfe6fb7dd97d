# shellcheck shell=sh
# Sourced by install_test.sh --repository: adds the signed repositories at
# $url and their key, command for command as the README's "Install"
# says, starting from a minimal image (so the tools those
# steps use come first: ca-certificates, curl, gpg), and installs stalewood
# from them with $client.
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
  system_install ca-certificates curl gnupg2
  curl -fsSL -o /etc/yum.repos.d/stalewood.repo "$url/rpm/stalewood.repo"
  # -y answers the question whether to import the key, as a user does after
  # comparing the fingerprint.
  dnf install -y -q --setopt=tsflags= stalewood
  ;;
zypper)
  system_install ca-certificates curl gpg2
  zypper --non-interactive addrepo "$url/rpm/stalewood.repo"
  zypper --non-interactive --gpg-auto-import-keys install stalewood
  ;;
pacman)
  system_install ca-certificates curl gnupg
  (cd "$work" && curl -fsSLO "$url/stalewood.asc" && gpg --show-keys stalewood.asc && pacman-key --add stalewood.asc)
  fingerprint=$(gpg --show-keys --with-colons "$work/stalewood.asc" | awk -F: '$1 == "fpr" { print $10; exit }')
  pacman-key --lsign-key "$fingerprint"
  printf '\n[stalewood]\nSigLevel = Required\nServer = %s/arch/$arch\n' "$url" >>/etc/pacman.conf
  pacman -Sy --noconfirm stalewood
  ;;
*)
  echo "FAIL: no repository for $client" && exit 1
  ;;
esac
