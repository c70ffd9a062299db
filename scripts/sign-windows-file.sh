#!/usr/bin/env bash
# Signs a Windows program, installer or uninstaller (Authenticode, with osslsigncode) in place and
# checks the signature it made; or only checks a file's signature:
#
#   scripts/sign-windows-file.sh sign FILE
#   scripts/sign-windows-file.sh verify FILE
#
# scripts/package-channels.sh --sign calls it on every program and installer, and makensis on
# every uninstaller before it packs it (app/windows/installer.nsi). It takes what it needs from
# the environment, so that no secret is ever on a command line:
#
#   TESSARIN_SIGN_KEY            the key and its certificates, a PKCS#12 file (.p12, .pfx)
#   TESSARIN_SIGN_PASSWORD_FILE  a file holding the key's password (a final line break is not
#                                part of it), or
#   TESSARIN_SIGN_PASSWORD       the password itself
#   TESSARIN_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server to stamp the signature; without
#                                it the signature carries no time stamp
#   TESSARIN_SIGN_CA             the certificates the check trusts (default: the system's)
set -euo pipefail
export LC_ALL=C

die() {
    echo "sign-windows-file: error: $*" >&2
    exit 1
}

# osslsigncode reads the password from its standard input (-readpass /dev/stdin, which every
# version of it takes; "-" only the newer ones): from the file, or from printf, a shell builtin,
# so that it is never any process's argument.
password_to_stdin() {
    if [ -n "${TESSARIN_SIGN_PASSWORD_FILE:-}" ]; then
        "$@" <"$TESSARIN_SIGN_PASSWORD_FILE"
    else
        printf '%s' "$TESSARIN_SIGN_PASSWORD" | "$@"
    fi
}

verify() {
    local file=$1 log
    local -a options=(verify -in "$file")
    [ -z "${TESSARIN_SIGN_CA:-}" ] || options+=(-CAfile "$TESSARIN_SIGN_CA")
    log=$(osslsigncode "${options[@]}" 2>&1) ||
        { echo "$log" >&2 && die "the signature of $file does not hold"; }
}

sign() {
    local file=$1 log
    [ -n "${TESSARIN_SIGN_KEY:-}" ] || die "TESSARIN_SIGN_KEY names no key"
    [ -f "$TESSARIN_SIGN_KEY" ] || die "no key file $TESSARIN_SIGN_KEY"
    if [ -n "${TESSARIN_SIGN_PASSWORD_FILE:-}" ]; then
        [ -r "$TESSARIN_SIGN_PASSWORD_FILE" ] ||
            die "cannot read the password file $TESSARIN_SIGN_PASSWORD_FILE"
    elif [ -z "${TESSARIN_SIGN_PASSWORD+set}" ]; then
        die "no password for the key: set TESSARIN_SIGN_PASSWORD_FILE or TESSARIN_SIGN_PASSWORD"
    fi
    local -a options=(sign -pkcs12 "$TESSARIN_SIGN_KEY" -readpass /dev/stdin -h sha256 -n Tessarin)
    [ -z "${TESSARIN_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$TESSARIN_SIGN_TIMESTAMP_URL")
    # Signed next to the file first, so that a failure leaves the file as it was.
    local signed=$file.signing
    rm -f "$signed"
    log=$(password_to_stdin osslsigncode "${options[@]}" -in "$file" -out "$signed" 2>&1) || {
        rm -f "$signed"
        echo "$log" >&2
        die "signing $file failed"
    }
    chmod --reference="$file" "$signed"
    mv -f "$signed" "$file"
    verify "$file"
}

[ $# -eq 2 ] && [[ $1 == sign || $1 == verify ]] || {
    echo "usage: scripts/sign-windows-file.sh sign|verify FILE" >&2
    exit 2
}
command -v osslsigncode >/dev/null ||
    die "osslsigncode is not installed (./scripts/install-deps.sh installs it)"
[ -f "$2" ] || die "no file $2"
"$1" "$2"
