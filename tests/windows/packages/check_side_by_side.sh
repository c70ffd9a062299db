#!/usr/bin/env bash
# Installs the programs of two channels in one Wine prefix, as a player who plays at two partners
# would, and uninstalls one: the other keeps its folder, Start-menu entry, registration and
# desktop shortcut, and still starts. Installing a channel again upgrades it where it is.
#
#   check_side_by_side.sh WINE64 KEPT-INSTALLER.exe KEPT-CHANNEL KEPT-FOLDER KEPT-SHORTCUT \
#                                REMOVED-INSTALLER.exe REMOVED-CHANNEL REMOVED-FOLDER
#
# The kept channel's program must write a desktop shortcut (KEPT-SHORTCUT, without .lnk): the
# test reads from it that the program has started.
set -euo pipefail

if [ $# -ne 8 ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
wine=$1
kept_installer=$2 kept_channel=$3 kept_folder=$4 kept_shortcut=$5
removed_installer=$6 removed_channel=$7 removed_folder=$8
name=check_side_by_side
# shellcheck source=wine_user.sh
. "$(dirname "$0")/wine_user.sh"

kept_dir="$local_app_data/Programs/$kept_folder"
removed_dir="$local_app_data/Programs/$removed_folder"
kept_key="$uninstall_keys\\Tessarin-channel-$kept_channel"
removed_key="$uninstall_keys\\Tessarin-channel-$removed_channel"
shortcut_file="$desktop/$kept_shortcut.lnk"

check "the two channels' programs have folders of their own" [ "$kept_dir" != "$removed_dir" ]
"$wine" "$kept_installer" /S && "$wineserver" -w
"$wine" "$removed_installer" /S && "$wineserver" -w
for dir in "$kept_dir" "$removed_dir"; do
    check "a program is installed in $(basename "$dir")" [ -f "$dir/tessarin.exe" ]
done
for folder in "$kept_folder" "$removed_folder"; do
    check "a Start-menu entry $folder.lnk" [ -f "$start_menu/$folder.lnk" ]
done
for key in "$kept_key" "$removed_key"; do check "a registration $key" registry_has "$key"; done
check "each registration names its own program" \
    [ "$(registry_value "$kept_key" InstallLocation)" = "$(windows_path "$kept_dir")" ]

# The kept program writes its desktop shortcut at its start.
mkdir -p "$desktop"
start_program "$kept_dir/tessarin.exe"
check "the first program starts" wait_until 120 test -f "$shortcut_file"
stop_program

"$wine" "$removed_dir/uninstall.exe" /S && "$wineserver" -w
wait_until 10 test ! -e "$removed_dir" || true
check "the uninstalled program is removed" [ ! -e "$removed_dir" ]
check "its Start-menu entry is removed" [ ! -e "$start_menu/$removed_folder.lnk" ]
check "its registration is removed" eval '! registry_has "$removed_key"'
check "the other program stays" [ -f "$kept_dir/tessarin.exe" ]
check "with its uninstaller" [ -f "$kept_dir/uninstall.exe" ]
check "its Start-menu entry stays" [ -f "$start_menu/$kept_folder.lnk" ]
check "it is still listed" [ "$(registry_value "$kept_key" DisplayVersion)" = 1.1.1 ]
# Windows compares names without regard to case: a shortcut of the other program under the
# uninstalled one's shortcut name is not the uninstalled one's.
check "the other program's desktop shortcut stays" [ -f "$shortcut_file" ]

rm "$shortcut_file"
start_program "$kept_dir/tessarin.exe"
check "the other program still starts" wait_until 120 test -f "$shortcut_file"
stop_program

# Installed again: the same folder, entry and registration, the program replaced.
echo "an older program" >"$kept_dir/tessarin.exe"
"$wine" "$kept_installer" /S && "$wineserver" -w
check "installing the channel again replaces its program in place" \
    [ "$(head -c 2 "$kept_dir/tessarin.exe")" = MZ ]
check "and makes no second folder" \
    [ "$(find "$local_app_data/Programs" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ]
check "nor a second registration" \
    [ "$("$wine" reg query "$uninstall_keys" 2>/dev/null | grep -ci 'Tessarin')" -eq 1 ]

finish
