# shellcheck shell=bash
# Sourced by make-repositories.sh and release: the release key and the time
# its signatures are dated. The sourcing script defines die MESSAGE and
# $work, its private temporary directory.
#
#   check_signing_key   $key from STALEWOOD_SIGNING_KEY, a whole fingerprint
#                       whose secret part is in GnuPG's keyring (GNUPGHOME,
#                       else ~/.gnupg), able to sign and not expired by the
#                       real clock; a warning when it expires within 90 days.
#                       That key and those STALEWOOD_PUBLISHED_KEYS names
#                       (fingerprints, by spaces, their public parts in the
#                       keyring), which are published beside it, must be
#                       keys RPM on RHEL 8 and 9 takes: every part RSA of
#                       2048 bits or more, every self- and binding
#                       signature SHA-256 or stronger
#   signing_epoch DIR   $epoch: SOURCE_DATE_EPOCH, else the last commit's
#                       date in DIR, or the date of the key's newest part
#                       when that is later (gpg signs at a time only with
#                       what the key was then)
#   sign GPG-ARGUMENT...
#                       gpg signing with $key at $epoch; its warning about
#                       that time is kept out of the output
#   signing_subkeys FINGERPRINT...
#                       the fingerprints of those keys' signing subkeys,
#                       one a line, of each key whose primary key does not
#                       sign: dnf, asking to import a key, names it by its
#                       first part that signs, and so by such a subkey

# A whole fingerprint: 40 hexadecimal digits, 64 for a version 5 key.
whole_fingerprint='^([0-9A-Fa-f]{40}|[0-9A-Fa-f]{64})$'

check_signing_key() {
  key=${STALEWOOD_SIGNING_KEY:-}
  if [[ -z $key ]]; then
    die "STALEWOOD_SIGNING_KEY is not set, so nothing was written. Set it to the fingerprint of the release's signing key, whose secret part is in GnuPG's keyring (GNUPGHOME, else ~/.gnupg); gpg --list-secret-keys --with-colons prints it on the line that starts with fpr. doc/releasing.md says how a release is made."
  fi
  if ! [[ $key =~ $whole_fingerprint ]]; then
    die "STALEWOOD_SIGNING_KEY must be the key's whole fingerprint (40 hexadecimal digits, 64 for a version 5 key), not \"$key\"; nothing was written"
  fi
  if ! gpg --batch --list-secret-keys "$key" >/dev/null 2>&1; then
    die "no secret key $key in GnuPG's keyring (${GNUPGHOME:-~/.gnupg}); nothing was written"
  fi
  local other fault
  for other in $key ${STALEWOOD_PUBLISHED_KEYS:-}; do
    if ! [[ $other =~ $whole_fingerprint ]] || ! gpg --batch --list-keys "$other" >/dev/null 2>&1; then
      die "STALEWOOD_PUBLISHED_KEYS names \"$other\", which is no whole fingerprint of a key in GnuPG's keyring; nothing was written"
    fi
    fault=$(key_fault "$other")
    if [[ -n $fault ]]; then
      die "the key $other is one that RPM on RHEL 8 and 9 cannot use: $fault. The release key must be RSA of 2048 bits or more (4096 as doc/releasing.md makes it), a certify-only primary key with a signing subkey, its self- and binding signatures SHA-256 or stronger; nothing was written"
    fi
  done
  # The key signs until the earlier of its primary key's expiry and that of
  # the signing part that lasts longest (0: never).
  local expires now=${EPOCHSECONDS}
  expires=$(gpg --batch --with-colons --list-keys "$key" 2>/dev/null | awk -F: '
    function later(a, b) { return a == 0 || b == 0 ? 0 : (a > b ? a : b) }
    $1 == "pub" { primary = $7 + 0; if ($12 ~ /s/) { signs = 1; last = primary } }
    $1 == "sub" && $2 != "r" && $12 ~ /s/ { last = signs ? later(last, $7 + 0) : $7 + 0; signs = 1 }
    END {
      if (!signs) { print "none"; exit }
      if (primary != 0 && (last == 0 || last > primary)) last = primary
      print last
    }')
  [[ $expires == none ]] && die "the key $key has no part that can sign; nothing was written"
  if ((expires != 0 && expires <= now)); then
    die "the key $key expired on $(date -u -d "@$expires" '+%Y-%m-%d %H:%M UTC'); extend it (doc/releasing.md, The release key); nothing was written"
  fi
  if ((expires != 0 && expires - now < 90 * 86400)); then
    echo "warning: the key $key expires on $(date -u -d "@$expires" '+%Y-%m-%d %H:%M UTC'), in less than 90 days: extend it and publish it again (doc/releasing.md, The release key)" >&2
  fi
}

# key_fault FINGERPRINT: what in the key, as it is published (its minimal
# export), RPM on RHEL 8 and 9 refuses, or nothing: a part that is not RSA
# (EdDSA, ECDSA, DSA, ...) or RSA under 2048 bits; a signature made with
# SHA-1, MD5 or RIPEMD-160 (the subkeys' back signatures included).
key_fault() {
  gpg --batch --with-colons --list-keys "$1" 2>/dev/null | awk -F: '
    BEGIN { split("Elgamal:16 DSA:17 ECDH:18 ECDSA:19 EdDSA:22", pairs, " ")
            for (i in pairs) { split(pairs[i], p, ":"); name[p[2]] = p[1] } }
    $1 == "pub" || $1 == "sub" {
      part = ($1 == "pub" ? "its primary key" : "its subkey " $5)
      if ($4 != 1 && $4 != 2 && $4 != 3) {
        print part " is " (($4 in name) ? name[$4] : "of algorithm " $4) ($17 != "" ? " (" $17 ")" : ""); exit
      }
      if ($3 < 2048) { print part " is RSA of " $3 " bits"; exit }
    }'
  gpg --batch --export --export-options export-minimal "$1" 2>/dev/null | gpg --batch --list-packets 2>/dev/null | awk '
    BEGIN {
      hash[1] = "MD5"; hash[2] = "SHA-1"; hash[3] = "RIPEMD-160"
      for (c = 0; c < 4; c++) kind["0x1" c] = "a user ID'"'"'s self-signature"
      kind["0x18"] = "a subkey'"'"'s binding signature"; kind["0x19"] = "a subkey'"'"'s back signature"
      kind["0x1f"] = "its direct key signature"; kind["0x20"] = "its revocation"; kind["0x28"] = "a subkey'"'"'s revocation"
    }
    /sigclass 0x/ { class = $0; sub(/.*sigclass /, "", class) }
    /^\tdigest algo [0-9]+,/ { algo = $3 + 0 }
    / class 0x19, .*digest algo [0-9]+\)/ { class = "0x19"; algo = $0; sub(/.*digest algo /, "", algo); algo += 0 }
    algo in hash { print ((class in kind) ? kind[class] : "a signature of class " class) " is made with " hash[algo]; exit }
    { algo = "" }'
}

# newest_part FINGERPRINT...: the date of the newest key, subkey or self-signature of those keys.
newest_part() {
  gpg --batch --with-colons --list-sigs "$@" 2>/dev/null | awk -F: '
    $1 == "pub" { self = $5 }
    $1 == "pub" || $1 == "sub" || ($1 == "sig" && $5 == self) { if ($6 > t) t = $6 }
    END { print t + 0 }'
}

signing_subkeys() {
  gpg --batch --with-colons --with-subkey-fingerprint --list-keys "$@" 2>/dev/null | awk -F: '
    $1 == "pub" { primary = ($12 ~ /s/); signs = 0 }
    $1 == "sub" { signs = !primary && $12 ~ /s/ }
    $1 == "fpr" && signs { print $10; signs = 0 }'
}

signing_epoch() {
  epoch=${SOURCE_DATE_EPOCH:-$(git -C "$1" log -1 --format=%ct 2>/dev/null || true)}
  [[ $epoch =~ ^[0-9]+$ ]] || die "set SOURCE_DATE_EPOCH: $1 is no Git checkout"
  local created
  created=$(newest_part "$key")
  if ((created > epoch)); then
    epoch=$created
  fi
}

sign() {
  if ! gpg --batch --quiet --faked-system-time "$epoch!" --local-user "$key" --digest-algo SHA512 "$@" \
       2>"$work/gpg.log"; then
    cat "$work/gpg.log" >&2
    die "gpg could not sign with $key"
  fi
}
