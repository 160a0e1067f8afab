#!/usr/bin/env bash
# Holds the manual pages to the programs: the long options of each page's OPCIONES are those that
# its program's --help lists, the pages render without a warning, and both programs answer
# --version (the window's without a display) with the project's version.
# Usage: manual_test.sh MANUAL_FOLDER VORNESA VORNESA_BATCH VERSION
set -u
manuals=$1
declare -A programs=([vornesa]=$2 [vornesa-batch]=$3)
version=$4
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

# The options of --help: its lines that start with two spaces and an option.
help_options() {
    without_display "$1" --help | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' | sort -u
}

# The options of the page as man shows it: the tags of its OPCIONES section.
manual_options() {
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null | col -bx \
        | sed -n '/^OPCIONES$/,/^[^ ]/s/^       \(--[a-z][a-z-]*\).*/\1/p' | sort -u
}

for name in "${!programs[@]}"; do
    program=${programs[$name]}
    page=$manuals/$name.1
    from_help=$(help_options "$program")
    from_manual=$(manual_options "$page")
    [ -n "$from_help" ] || fail "$name --help lists no options"
    missing=$(comm -23 <(echo "$from_help") <(echo "$from_manual"))
    [ -z "$missing" ] || fail "$name.1 lacks options that --help lists:" $missing
    extra=$(comm -13 <(echo "$from_help") <(echo "$from_manual"))
    [ -z "$extra" ] || fail "$name.1 documents options that --help doesn't list:" $extra

    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$report" ] || fail "$name.1: $report"
    whatis=$(lexgrog "$page" 2>&1)
    [[ $whatis == *": \"$name - "* ]] || fail "$name.1 has no NOMBRE line that man's index reads: $whatis"

    notice=$(without_display "$program" --version)
    status=$?
    [ "$status" -eq 0 ] || fail "$name --version ends with $status"
    [ "$(head -n 1 <<<"$notice")" = "$name $version" ] || fail "$name --version: $notice"
    grep -qx 'Licencia MIT: <https://opensource.org/licenses/MIT>.' <<<"$notice" \
        || fail "$name --version names no licence: $notice"
    without_display "$program" --help >/dev/null || fail "$name --help ends with $?"
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "manual pages: all passed"
