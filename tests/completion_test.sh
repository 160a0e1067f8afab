#!/usr/bin/env bash
# Drives vornesa-batch's bash completion as bash does (COMP_WORDS, COMP_CWORD, then the function
# that `complete` names): option prefixes, the methods, file names for the file options, the
# chunks of --merge; and every option whose --help value is a file completes file names.
# Usage: completion_test.sh COMPLETION_FILE VORNESA_BATCH
set -u
completion=$1
program=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

source /usr/share/bash-completion/bash_completion
source "$completion"
# The program as a user types it, from the PATH.
PATH=$(dirname "$(realpath "$program")"):$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch chunk-1.csv chunk-2.csv points.tsp study.svg chart.png notes.txt
mkdir sub

function=$(complete -p vornesa-batch | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "FAIL: no completion for vornesa-batch"; exit 1; }

# The candidates for the last word of a command line that starts with the command word given,
# sorted, on one line. Bash breaks words at "=" too: the words "--method" "=" "e" are the line
# "--method=e".
candidates_after() {
    local command=$1
    shift
    local line="$command $*"
    line=${line// = /=}
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=("$command" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    "$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}
candidates() {
    candidates_after vornesa-batch "$@"
}

expect() {
    local expected=$1
    shift
    local got
    got=$(candidates "$@")
    [ "$got" = "$expected" ] || fail "vornesa-batch $* <Tab>: '$got', expected '$expected'"
}

all_options=$(vornesa-batch --help | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' | sort | paste -sd ' ')
# A line: the words before the one completed, and what the completion offers.
expect '--points --points-file' --po
expect '--trace --trials' --tr
expect "$all_options" ''
expect 'exact search' --method ''
expect 'exact' --method e
expect 'exact' --method = e
expect '' --trials ''
expect 'chart.png chunk-1.csv chunk-2.csv notes.txt points.tsp study.svg sub' --points-file ''
expect 'points.tsp' --points-file po
expect 'chart.png sub' --chart ''
expect 'chart.png study.svg sub' --plot ''
expect 'chunk-1.csv chunk-2.csv sub' --merge ''
expect 'chunk-1.csv chunk-2.csv sub' --merge chunk-1.csv ''
expect '--quiet' --merge chunk-1.csv --qu
expect '--threads' --method exact --th

# A file option that a new option brings is completed with file names, not with options.
while read -r option; do
    got=$(candidates "$option" '')
    [[ " $got " == *" sub "* && $got != *--* ]] \
        || fail "vornesa-batch $option <Tab> offers no file names: '$got'"
done < <(vornesa-batch --help | sed -n 's/^  \(--[a-z][a-z-]*\) F.*/\1/p')

# Completion runs nothing the user typed, neither in the command word nor in the word completed:
# a line, its words split at "|", must not create PWNED. A command word that holds an expansion
# takes the options of the program on the PATH.
while IFS='|' read -r -a line; do
    got=$(candidates_after "${line[@]}")
    [ ! -e PWNED ] || fail "completing '${line[*]}' ran what it holds"
    rm -f PWNED
    [[ ${line[0]} == vornesa-batch || $got == '--trace --trials' ]] \
        || fail "completing '${line[*]}' offers '$got', expected --trace --trials"
done <<'LINES'
$(touch PWNED)/vornesa-batch|--tr
`touch PWNED`/vornesa-batch|--tr
"$(touch PWNED)"/vornesa-batch|--tr
vornesa-batch|--summary|'$(touch PWNED)
vornesa-batch|--points-file|'`touch PWNED`
vornesa-batch|--summary|=|'$(touch PWNED)
vornesa-batch|--chart|'$(touch PWNED)
vornesa-batch|--plot|'$(touch PWNED)
vornesa-batch|--merge|'$(touch PWNED)
vornesa-batch|--merge|chunk-1.csv|'$(touch PWNED)
vornesa-batch|--method|'$(touch PWNED)
LINES

# A command word in quotes or with a backslash is the program it names, here not on the PATH.
mkdir "my dir"
ln -s "$(realpath "$program")" "my dir/vornesa-batch"
for command in "'$work/my dir/vornesa-batch'" '"my dir"/vornesa-batch' './my\ dir/vornesa-batch'; do
    got=$(PATH=/usr/bin:/bin candidates_after "$command" --tr)
    [ "$got" = '--trace --trials' ] || fail "$command --tr <Tab>: '$got'"
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "completion: all passed"
