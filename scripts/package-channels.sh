#!/usr/bin/env bash
# Builds the packages of every channel of the shipped channel table, or of the channels named,
# into one output folder:
#
#   scripts/package-channels.sh [--linux] [--windows] [SIGNING...] OUTPUT-FOLDER [CHANNEL...]
#
# --linux makes the Debian packages (the default when no platform is named), --windows each
# channel's Windows installer and portable zip; both options make both. OUTPUT-FOLDER must be new
# or empty. It appears only once every package is built and checked,
# holding the packages, manifest.tsv (a header, then one line per package: channel, platform,
# file name, size in bytes, SHA-256, the channel's login page) and SHA256SUMS. A run that fails
# leaves it as it was.
#
# Each platform has one build tree for everything that does not depend on the channel; a
# channel adds one small compile, a link and its packaging, and as many channels as the machine
# has cores are made at once. The packages carry the time of the commit they are built from
# (SOURCE_DATE_EPOCH), so the same channels built again from the same commit are the same bytes.
#
# SIGNING signs the Windows packages (Authenticode, with osslsigncode; scripts/sign-windows-file.sh):
# each channel's program, its installer and the installer's uninstaller, each signature checked.
# A signature carries the time it was made, so signed packages are not the same bytes twice; the
# build tree's packages stay unsigned.
#   --sign KEY.p12               the key and its certificates (PKCS#12)
#   --sign-password-file FILE    the file holding the key's password; without it, the password
#                                is taken from TESSARIN_SIGN_PASSWORD (never from the command line)
#   --sign-timestamp URL         an RFC 3161 time-stamping server; none: no time stamp
#   --sign-ca FILE               the certificates the checks trust (default: the system's)
#
# From the environment:
#   TESSARIN_PACKAGE_JOBS        channels made at once (default: the number of cores)
#   TESSARIN_PACKAGE_TREE_LINUX  a configured build tree to take the Linux programs from as it
#                                is, instead of build/package-linux (the packaging test uses its
#                                own tree); it must build a program for each channel asked for
#   TESSARIN_PACKAGE_TREE_WINDOWS  the same for the Windows packages, instead of
#                                build/package-windows
#   TESSARIN_CHANNEL_TABLE_GEN   the channel table's generator to ask which channels there are
#                                (channel_table_gen of a build tree), instead of one built in
#                                build/package-tools
#   SOURCE_DATE_EPOCH            the packages' time stamp (default: the commit's time)
set -euo pipefail
umask 022
export LC_ALL=C

source_dir=$(cd "$(dirname "$0")/.." && pwd)
table=$source_dir/config/channels.tsv
parallel_jobs=${TESSARIN_PACKAGE_JOBS:-$(nproc)}

# The platforms packaged, each by two functions: PLATFORM_prepare builds what the packages of
# `channels` need, and PLATFORM_package_channel CHANNEL makes one package into the staging
# folder, checks it and writes its manifest line.
platforms=()

say() { echo "package-channels: $*"; }
die() {
    echo "package-channels: error: $*" >&2
    exit 1
}

usage() {
    echo "usage: scripts/package-channels.sh [--linux] [--windows] OUTPUT-FOLDER [CHANNEL...]" >&2
    echo "       scripts/package-channels.sh --windows --sign KEY.p12 [--sign-password-file FILE]" \
        "[--sign-timestamp URL] [--sign-ca FILE] OUTPUT-FOLDER [CHANNEL...]" >&2
    exit 2
}

# --- The channel table --------------------------------------------------------------------------

# The build's own reader of the table, its generator (channel/table_gen_main.cpp), tells which
# channels there are and which of them a list names, so that the packages are made of exactly
# the channels the build takes, checked by the same code: the script never reads the table.
table_gen=${TESSARIN_CHANNEL_TABLE_GEN:-}

# Builds the generator on its own, as a cross build does (cmake/host-tools), unless the caller
# named one: a few small files, compiled once.
prepare_table_gen() {
    [ -z "$table_gen" ] || return 0
    local tree=$source_dir/build/package-tools log
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        say "building the channel table's generator in $tree"
        log=$(cmake -S "$source_dir/cmake/host-tools" -B "$tree" -G Ninja \
            -DCMAKE_BUILD_TYPE=Release -DTESSARIN_SOURCE_DIR="$source_dir" 2>&1) ||
            { echo "$log" >&2 && die "configuring the channel table's generator failed"; }
    fi
    log=$(cmake --build "$tree" -j "$parallel_jobs" --target channel_table_gen 2>&1) ||
        { echo "$log" >&2 && die "building the channel table's generator failed"; }
    table_gen=$tree/channel/channel_table_gen
}

# Sets `listed` to what the generator lists for CHANNEL... (every channel when none is named):
# one channel a line, its number as the program spells it, a tab and its login page, in the
# table's order. Stops at a malformed table (the generator says where, as in the build), or at a
# list with a name that is not a channel number, a channel the table lacks or a channel named
# twice (all of them said at once), before anything is built.
list_channels() {
    local errors status=0
    local -a messages
    errors=$(mktemp)
    listed=$("$table_gen" --list-channels "$table" "$@" 2>"$errors") || status=$?
    mapfile -t messages <"$errors"
    rm -f "$errors"
    case $status in
    0) ;;
    3) printf 'package-channels: %s\n' "${messages[@]}" >&2 &&
        die "nothing was built: correct the list of channels" ;;
    *) printf '%s\n' "${messages[@]}" >&2 &&
        die "$table_gen could not list the channels of $table: nothing was built" ;;
    esac
}

# Fills table_keys (in the table's order) and login_page[KEY] with every channel of the table,
# and `channels` with those asked for, in the table's order: every channel when none is named.
read_channel_table() {
    table_keys=()
    channels=()
    declare -gA login_page=()
    local key page
    list_channels
    [ -n "$listed" ] || die "$table has no channels"
    while IFS=$'\t' read -r key page; do
        table_keys+=("$key")
        login_page[$key]=$page
    done <<<"$listed"
    if [ $# -eq 0 ]; then
        channels=("${table_keys[@]}")
        return
    fi
    list_channels "$@"
    while IFS=$'\t' read -r key page; do channels+=("$key"); done <<<"$listed"
}

# --- Running many channels at once --------------------------------------------------------------

# Runs FUNCTION CHANNEL for each channel, `parallel_jobs` at once, each with its output in a log
# of its own. The first that fails stops the run: no other channel starts, those under way
# finish, and its log is shown.
for_each_channel() {
    local function=$1
    shift
    local -A channel_of=()
    local channel total=$# finished_count=0
    for channel in "$@"; do
        [ ${#channel_of[@]} -lt "$parallel_jobs" ] || reap_channel
        "$function" "$channel" >"$work/$function.$channel.log" 2>&1 &
        channel_of[$!]=$channel
    done
    while [ ${#channel_of[@]} -gt 0 ]; do reap_channel; done
}

# Waits for one of for_each_channel's jobs (its variables are in scope here).
reap_channel() {
    local pid status=0
    wait -n -p pid "${!channel_of[@]}" || status=$?
    local finished=${channel_of[$pid]}
    unset "channel_of[$pid]"
    if [ "$status" -ne 0 ]; then
        [ ${#channel_of[@]} -eq 0 ] || wait "${!channel_of[@]}" || true
        cat "$work/$function.$finished.log" >&2
        die "channel $finished failed (${function}); the output folder is left as it was"
    fi
    finished_count=$((finished_count + 1))
    say "$(tail -n 1 "$work/$function.$finished.log") ($finished_count/$total)"
}

# --- Build trees --------------------------------------------------------------------------------

# Configures TREE with the CMake PRESET for PLATFORM, unless the caller named a tree of its own
# (GIVEN), and checks that the tree compiles this run's channel table.
prepare_tree() {
    local platform=$1 preset=$2 tree=$3 given=$4
    if [ -z "$given" ]; then
        # A program for every channel of the table, so that the tree stays configured as it is
        # from one run to the next whichever channels are asked for.
        say "$platform: configuring $tree"
        local all_channels
        all_channels=$(IFS=';' && echo "${table_keys[*]}")
        cmake --preset "$preset" -DCHANNEL_TABLE="$table" \
            -DTESSARIN_PACKAGE_CHANNELS="$all_channels" >"$work/$platform-configure.log" 2>&1 ||
            { cat "$work/$platform-configure.log" >&2 && die "$platform: configuring failed"; }
    fi
    [ -f "$tree/CMakeCache.txt" ] || die "$platform: $tree is not a configured build tree"
    local tree_table
    tree_table=$(sed -n "s/^CHANNEL_TABLE:[A-Z]*=//p" "$tree/CMakeCache.txt")
    [ -z "$tree_table" ] || tree_table=$(realpath -m -- "$tree_table")
    if [ "$tree_table" != "$(realpath -- "$table")" ]; then
        die "$platform: $tree compiles another channel table than $table"
    fi
}

# --- Linux: Debian packages ---------------------------------------------------------------------

linux_tree=${TESSARIN_PACKAGE_TREE_LINUX:-$source_dir/build/package-linux}

# Builds the programs of the channels asked for, then works out once what their packages depend
# on: every channel's program links the same libraries, and dpkg-shlibdeps takes seconds.
linux_prepare() {
    prepare_tree linux package-linux "$linux_tree" "${TESSARIN_PACKAGE_TREE_LINUX:-}"

    say "linux: building the programs of ${#channels[@]} channels in $linux_tree"
    local targets=("${channels[@]/#/tessarin-channel-}")
    cmake --build "$linux_tree" -j "$parallel_jobs" --target "${targets[@]}" \
        >"$work/linux-build.log" 2>&1 ||
        { tail -n 60 "$work/linux-build.log" >&2 && die "linux: building the programs failed"; }

    # One package made the ordinary way, dpkg-shlibdeps and all, tells the dependencies; every
    # package is then made with them, and checked to hold a program that needs the same.
    local probe=$linux_tree/packaging/dependencies
    rm -rf "$probe"
    (cd "$linux_tree" && cpack -G DEB -B "$probe" -D CPACK_TESSARIN_CHANNEL="${channels[0]}") \
        >"$work/linux-dependencies.log" 2>&1 ||
        { cat "$work/linux-dependencies.log" >&2 && die "linux: packaging failed"; }
    local deb
    deb=$(find "$probe" -maxdepth 1 -name '*.deb' -print -quit)
    linux_depends=$(dpkg-deb --field "$deb" Depends)
    [ -n "$linux_depends" ] || die "linux: dpkg-shlibdeps found no dependencies"
    linux_extract_program "$deb" "$probe/program"
    linux_needs=$(linux_program_needs "$probe/program")
}

# Extracts the program of a Debian package to FILE.
linux_extract_program() {
    dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/bin/tessarin >"$2"
}

# What a program needs from the system at run time: its libraries and the versioned symbols it
# takes from them.
linux_program_needs() {
    readelf --dynamic --wide "$1" | awk '/\(NEEDED\)/ { print $NF }'
    nm --dynamic --undefined-only "$1" | awk '{ print $NF }' | sort
}

# The channels named by the program's marks, one a line (see app/channel_mark.h).
program_channels() {
    { grep -aoE 'TESSARIN-CHANNEL:-?[0-9]+' "$1" || true; } | sed 's/^TESSARIN-CHANNEL://' | sort -u
}

# Makes channel N's Debian package into the staging folder, checks it, and writes its line.
linux_package_channel() {
    local channel=$1
    local dir=$linux_tree/packaging/$channel
    rm -rf "$dir"
    (cd "$linux_tree" && cpack -G DEB -B "$dir" -D CPACK_TESSARIN_CHANNEL="$channel" \
        -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF -D "CPACK_DEBIAN_PACKAGE_DEPENDS=$linux_depends")
    local made=("$dir"/*.deb)
    if [ ${#made[@]} -ne 1 ] || [ ! -f "${made[0]}" ]; then
        echo "cpack made no single package for channel $channel" >&2
        return 1
    fi
    local name
    name=$(basename "${made[0]}")
    [ ! -e "$staging/$name" ] || {
        echo "two channels make $name" >&2
        return 1
    }
    mv "${made[0]}" "$staging/$name"
    local line
    line=$(printf '%s\t%s\t%s\t%s\t%s\t%s' "$channel" linux "$name" \
        "$(stat -c %s "$staging/$name")" "$(sha256sum <"$staging/$name" | cut -d' ' -f1)" \
        "${login_page[$channel]}")
    linux_check_package "$line" "$dir/program"
    echo "$line" >"$work/lines/linux.$channel"
    echo "linux: channel $channel: $name"
}

# Checks a package against its manifest line: its control file names the line's channel, the
# program inside was built for that channel and needs what the dependencies were worked out for,
# and its file name is the channel's. PROGRAM is where its program is extracted to.
linux_check_package() {
    local channel name
    IFS=$'\t' read -r channel _ name _ <<<"$1"
    local program=$2 deb=$staging/$name
    local -a problems=()
    local field value provides='' version='' arch='' built_for
    # A file that is not a Debian package has none of the fields, and dpkg-deb says why.
    while read -r field value; do
        case $field in
        Provides:) provides=$value ;;
        Version:) version=$value ;;
        Architecture:) arch=$value ;;
        esac
    done < <(dpkg-deb --field "$deb" Provides Version Architecture)
    [ "$provides" = "tessarin-channel-$channel" ] ||
        problems+=("its control file names '$provides' (Provides), not tessarin-channel-$channel")
    [ "$name" = "tessarin_${version}_channel${channel}_${arch}.deb" ] ||
        problems+=("its file name is not that of channel $channel, version $version, $arch")
    if linux_extract_program "$deb" "$program"; then
        built_for=$(program_channels "$program" | paste -sd ' ')
        [ "$built_for" = "$channel" ] ||
            problems+=("its program was built for channel(s) '${built_for:-none}', not $channel")
        [ "$(linux_program_needs "$program")" = "$linux_needs" ] ||
            problems+=("its program needs other libraries or symbols than its dependencies say")
    else
        problems+=("it holds no program")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        echo "check of $name failed:" >&2
        printf '  %s\n' "${problems[@]}" >&2
        return 1
    fi
}

# --- Windows: installers and portable zips ------------------------------------------------------

windows_tree=${TESSARIN_PACKAGE_TREE_WINDOWS:-$source_dir/build/package-windows}

# Builds the programs of the channels asked for and their packages (app/windows/CMakeLists.txt):
# channel N's program is tessarin-channel-N, its packages land in packages/channels/N.
windows_prepare() {
    prepare_tree windows package-windows "$windows_tree" "${TESSARIN_PACKAGE_TREE_WINDOWS:-}"

    # A zip carries the time of the commit it is made from, which the build cannot see change:
    # the zips are made anew with this run's SOURCE_DATE_EPOCH.
    local channel
    for channel in "${channels[@]}"; do
        rm -f "$windows_tree/packages/channels/$channel/"*.zip
    done
    say "windows: building the programs and packages of ${#channels[@]} channels in $windows_tree"
    local targets=("${channels[@]/#/tessarin-channel-}")
    cmake --build "$windows_tree" -j "$parallel_jobs" --target "${targets[@]/%/-packages}" \
        >"$work/windows-build.log" 2>&1 ||
        { tail -n 60 "$work/windows-build.log" >&2 && die "windows: building the packages failed"; }
}

# Text as the version information stores it (UTF-16), one string a line.
wide_strings() {
    strings -a -e l -- "$1"
}

# The signing step, run on one file (sign or verify FILE), with the key and password from the
# environment (TESSARIN_SIGN_*); set when the packages are signed.
signer=

# Makes channel N's packages again, signed, into a folder of the run's own from the tree's
# (FROM): the program signed; the installer made by the tree's own makensis command
# (installer-command) from the signed program, its uninstaller signed before it is packed, then
# signed itself; the zip of the signed program. Nothing else differs from the tree's packages.
windows_sign_packages() {
    local channel=$1 from=$2 base=$3 to=$work/signed/$1
    local -a command=()
    [ -f "$from/installer-command" ] && mapfile -t command <"$from/installer-command"
    local i program=
    for i in "${!command[@]}"; do
        case ${command[$i]} in
        -DPROGRAM=*)
            program=${command[$i]#-DPROGRAM=}
            command[i]=-DPROGRAM=$to/tessarin.exe
            ;;
        esac
    done
    if [ -z "$program" ]; then
        echo "$from/installer-command names no program" >&2
        return 1
    fi
    local script=${command[-1]}
    unset 'command[-1]'
    mkdir -p "$to" && cp "$program" "$to/tessarin.exe" || return 1
    "$signer" sign "$to/tessarin.exe" || return 1
    "${command[@]}" "-DUNINSTALLER_SIGNER=$signer" "-DOUTFILE=$to/$base-setup.exe" "$script" ||
        return 1
    "$signer" sign "$to/$base-setup.exe" || return 1
    python3 "$source_dir/app/windows/make_zip.py" "$to/$base.zip" Tessarin "$to/tessarin.exe"
}

# Takes channel N's installer and zip into the staging folder (signed first when asked), checks
# them, and writes their lines.
windows_package_channel() {
    local channel=$1
    local dir=$windows_tree/packages/channels/$channel
    local base
    base="tessarin_$(windows_version)_channel${channel}_win64"
    local installer=$base-setup.exe zip=$base.zip name
    local -a problems=()
    if [ -n "$signer" ]; then
        windows_sign_packages "$channel" "$dir" "$base" || {
            echo "signing channel $channel's Windows packages failed" >&2
            return 1
        }
        dir=$work/signed/$channel
    fi
    for name in "$installer" "$zip"; do
        [ -f "$dir/$name" ] || problems+=("$dir has no $name")
    done
    if [ ${#problems[@]} -eq 0 ]; then
        local program=$work/windows-program.$channel.exe
        if python3 -c 'import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("Tessarin/tessarin.exe"))' \
            "$dir/$zip" >"$program" 2>/dev/null; then
            local built_for
            built_for=$(program_channels "$program" | paste -sd ' ')
            [ "$built_for" = "$channel" ] ||
                problems+=("its zip's program was built for channel(s) '${built_for:-none}', not $channel")
            wide_strings "$program" | grep -qxF "Tessarin (channel $channel)" ||
                problems+=("its zip's program does not name channel $channel in its version information")
            [ -z "$signer" ] || "$signer" verify "$program" ||
                problems+=("its zip's program's signature does not hold")
        else
            problems+=("its zip holds no Tessarin/tessarin.exe")
        fi
        wide_strings "$dir/$installer" | grep -qxF "Tessarin $(windows_version) Setup (channel $channel)" ||
            problems+=("its installer does not name channel $channel in its version information")
        [ -z "$signer" ] || "$signer" verify "$dir/$installer" ||
            problems+=("its installer's signature does not hold")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        echo "check of channel $channel's Windows packages failed:" >&2
        printf '  %s\n' "${problems[@]}" >&2
        return 1
    fi
    : >"$work/lines/windows.$channel"
    for name in "$installer" "$zip"; do
        [ ! -e "$staging/$name" ] || {
            echo "two channels make $name" >&2
            return 1
        }
        cp "$dir/$name" "$staging/$name"
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$channel" windows "$name" \
            "$(stat -c %s "$staging/$name")" "$(sha256sum <"$staging/$name" | cut -d' ' -f1)" \
            "${login_page[$channel]}" >>"$work/lines/windows.$channel"
    done
    echo "windows: channel $channel: $installer, $zip${signer:+, signed}"
}

# The version the Windows tree builds.
windows_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$windows_tree/CMakeCache.txt"
}

# --- The run ------------------------------------------------------------------------------------

declare -A asked_platform=()
sign_key='' sign_password_file='' sign_timestamp='' sign_ca=''
while [ $# -gt 0 ]; do
    case $1 in
    --linux | --windows) asked_platform[${1#--}]=1 && shift ;;
    --sign | --sign-password-file | --sign-timestamp | --sign-ca)
        [ $# -ge 2 ] && [ -n "$2" ] || usage
        case $1 in
        --sign) sign_key=$2 ;;
        --sign-password-file) sign_password_file=$2 ;;
        --sign-timestamp) sign_timestamp=$2 ;;
        --sign-ca) sign_ca=$2 ;;
        esac
        shift 2
        ;;
    --) shift && break ;;
    -*) usage ;;
    *) break ;;
    esac
done
# In this order in the manifest, whatever the order asked.
for platform in linux windows; do
    [[ ! -v asked_platform[$platform] ]] || platforms+=("$platform")
done
[ ${#platforms[@]} -gt 0 ] || platforms=(linux)
[ $# -ge 1 ] || usage
case $1 in -*) usage ;; esac
output=$(realpath -m -- "$1")
shift
[[ $parallel_jobs =~ ^[1-9][0-9]*$ ]] ||
    die "TESSARIN_PACKAGE_JOBS must be a positive number, got '$parallel_jobs'"
if [ -n "$sign_key" ]; then
    [[ -v asked_platform[windows] ]] || die "--sign signs the Windows packages: add --windows"
    command -v osslsigncode >/dev/null ||
        die "osslsigncode is not installed (./scripts/install-deps.sh installs it): it signs the packages"
    [ -f "$sign_key" ] && [ -r "$sign_key" ] || die "cannot read the key $sign_key"
    export TESSARIN_SIGN_KEY
    TESSARIN_SIGN_KEY=$(realpath -- "$sign_key")
    if [ -n "$sign_password_file" ]; then
        [ -f "$sign_password_file" ] && [ -r "$sign_password_file" ] ||
            die "cannot read the password file $sign_password_file"
        export TESSARIN_SIGN_PASSWORD_FILE
        TESSARIN_SIGN_PASSWORD_FILE=$(realpath -- "$sign_password_file")
    else
        unset TESSARIN_SIGN_PASSWORD_FILE
        [ -n "${TESSARIN_SIGN_PASSWORD+set}" ] ||
            die "--sign needs the key's password: --sign-password-file FILE, or TESSARIN_SIGN_PASSWORD"
    fi
    unset TESSARIN_SIGN_TIMESTAMP_URL TESSARIN_SIGN_CA
    [ -z "$sign_timestamp" ] || export TESSARIN_SIGN_TIMESTAMP_URL=$sign_timestamp
    if [ -n "$sign_ca" ]; then
        [ -f "$sign_ca" ] && [ -r "$sign_ca" ] || die "cannot read the certificates $sign_ca"
        export TESSARIN_SIGN_CA
        TESSARIN_SIGN_CA=$(realpath -- "$sign_ca")
    fi
    signer=$source_dir/scripts/sign-windows-file.sh
elif [ -n "$sign_password_file$sign_timestamp$sign_ca" ]; then
    die "the signing options need --sign KEY.p12"
fi

prepare_table_gen
read_channel_table "$@"

if [ -e "$output" ]; then
    [ -d "$output" ] || die "$output is not a folder"
    [ -z "$(ls -A "$output")" ] || die "$output is not empty: give a new or empty folder"
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    command -v git >/dev/null ||
        die "git is not installed (./scripts/install-deps.sh installs it): it gives the packages the commit's time; or set SOURCE_DATE_EPOCH"
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) ||
        die "$source_dir is not a git checkout: set SOURCE_DATE_EPOCH for the packages' time stamp"
fi
export SOURCE_DATE_EPOCH
commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo "no commit")
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    say "warning: the checkout has uncommitted changes; the packages are not those of $commit"
fi

cd "$source_dir"
mkdir -p "$(dirname "$output")"
staging=$(mktemp -d "$(dirname "$output")/.$(basename "$output").incomplete.XXXXXX")
work=$(mktemp -d)
mkdir "$work/lines"
# Whatever way the run ends, the jobs under way finish first and the half-made folder goes.
trap 'wait; rm -rf "$staging" "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

say "${#channels[@]} channels on ${platforms[*]} from commit $commit, $parallel_jobs at once"
for platform in "${platforms[@]}"; do
    "${platform}_prepare"
    for_each_channel "${platform}_package_channel" "${channels[@]}"
done

{
    printf 'channel\tplatform\tfile\tsize\tsha256\tlogin_page\n'
    for platform in "${platforms[@]}"; do
        for channel in "${channels[@]}"; do cat "$work/lines/$platform.$channel"; done
    done
} >"$staging/manifest.tsv"
(cd "$staging" && tail -n +2 manifest.tsv | cut -f3 | xargs -d '\n' sha256sum -- >SHA256SUMS &&
    sha256sum --quiet --strict -c SHA256SUMS) || die "the checksums of the packages do not hold"

chmod 755 "$staging"
[ ! -d "$output" ] || rmdir "$output"
mv -T "$staging" "$output"
say "$(($(wc -l <"$output/manifest.tsv") - 1)) packages, manifest.tsv and SHA256SUMS in $output"
