#!/usr/bin/env bash
# Unpacks the check kit into a folder of its own and runs its program from there under Wine, in a
# fresh prefix on a display of its own, with nothing else around it: the program must exit 0 and
# end with its summary, every check passed but those that need a drawn page, which Wine here
# cannot give (skipped, with the reason), and those Wine is known to get wrong or that need a sound
# device (skipped, with theirs).
#
#   check_kit.sh WINE64 KIT.zip RUN_IN_FRESH_PREFIX
set -euo pipefail

if [ $# -ne 3 ]; then
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
wine=$1
kit=$2
runner=$3

# The checks that need a drawn page, and the reason they give without one.
drawn_page_checks=(
    WebBrowserControlTest.ALoadedPageCompletesWithItsTitleAndRunsScripts
    WebBrowserControlTest.ALoadThatCameThroughCompletesWithItsTitle
    WebBrowserControlTest.APageIsDrawnInTheNewestDocumentMode
    WebBrowserControlTest.TheLaunchersScriptsStyleTheDrawnPage
    WebBrowserControlTest.ANoticeIsDrawnAsTextInPlaceOfThePage
    WebBrowserControlTest.APagesPopUpOpensInAWindowOfItsOwnAndClosesItself
    WebBrowserControlTest.APageCannotCloseTheProgramsWindow
)
drawn_page_reason="has no renderer here"
# The checks that Wine gets wrong, or that need what this machine has not, each with the words of
# its reason.
declare -A wine_skips=(
    [WebBrowserControlTest.BeforeNavigate2CarriesThePostedBytes]="Wine's control gives BeforeNavigate2 the array's header"
    [ProcessSoundTest.MutingSilencesTheProcessAndGivesBackItsVolume]="no wave output here"
    [ProcessSoundTest.ARunThatEndsSilentDoesNotLeaveTheNextOneSilent]="no wave output here"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-check-kit-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check_kit: $*" >&2
    exit 1
}

[ -f "$kit" ] || fail "no kit at $kit"
mkdir "$work/unpacked"
unzip -q "$kit" -d "$work/unpacked"
contents=$(cd "$work/unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
expected="./tessarin-windows-checks ./tessarin-windows-checks/README.txt ./tessarin-windows-checks/tessarin-windows-checks.exe "
[ "$contents" = "$expected" ] || fail "the kit holds '$contents', not '$expected'"
folder="$work/unpacked/tessarin-windows-checks"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no Windows line ends"

status=0
TESSARIN_WINE_XVFB=1 "$runner" "$wine" "$folder/tessarin-windows-checks.exe" \
    </dev/null >"$work/output.txt" 2>&1 || status=$?
cat "$work/output.txt"
echo
[ "$status" = 0 ] || fail "the checks exited with status $status"

# The summary: a head line, then one line per check.
tr -d '\r' <"$work/output.txt" >"$work/output.unix"
head_line=$(grep -E '^Tessarin Windows checks on Wine [^:]*: [0-9]+ checks, ' "$work/output.unix") ||
    fail "no summary of a run on Wine in the output"
count=$(sed -E 's/.*: ([0-9]+) checks,.*/\1/' <<<"$head_line")
sed -n '/^Tessarin Windows checks on /,/^$/p' "$work/output.unix" | sed -n '2,$p' |
    grep -E '^  (PASSED |SKIPPED|FAILED ) ' >"$work/summary" || true
[ "$(wc -l <"$work/summary")" = "$count" ] || fail "the summary lists not $count checks"
[ "$count" -gt "${#drawn_page_checks[@]}" ] || fail "too few checks: $count"
if grep -q 'Press Enter' "$work/output.unix"; then
    fail "the program waited for Enter without a console of its own"
fi

declare -A verdicts=()
while IFS= read -r line; do
    verdict=${line:2:7}
    rest=${line:10}
    name=${rest%%: *}
    reason=""
    [ "$name" = "$rest" ] || reason=${rest#*: }
    verdicts[$name]="$verdict|$reason"
done <"$work/summary"

problems=0
problem() {
    echo "check_kit: $*" >&2
    problems=$((problems + 1))
}
for name in "${drawn_page_checks[@]}"; do
    entry=${verdicts[$name]:-}
    [ -n "$entry" ] || { problem "the drawn-page check $name did not run"; continue; }
    [[ $entry == "SKIPPED|"*"$drawn_page_reason"* ]] ||
        problem "the drawn-page check $name is not skipped for want of a renderer: $entry"
    unset "verdicts[$name]"
done
for name in "${!wine_skips[@]}"; do
    entry=${verdicts[$name]:-}
    [ -n "$entry" ] || { problem "$name did not run"; continue; }
    [[ $entry == "SKIPPED|"*"${wine_skips[$name]}"* ]] ||
        problem "$name is not skipped with its reason (${wine_skips[$name]}): $entry"
    unset "verdicts[$name]"
done
for name in "${!verdicts[@]}"; do
    [[ ${verdicts[$name]} == "PASSED |" ]] || problem "$name: ${verdicts[$name]}"
done
[ "$problems" = 0 ] || fail "$problems checks not as expected under Wine"
echo "check_kit: $count checks: ${#verdicts[@]} passed, $((count - ${#verdicts[@]})) skipped as expected"
