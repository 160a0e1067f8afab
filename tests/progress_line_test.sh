#!/usr/bin/env bash
# The progress line on a real terminal (a tmux pane): one line, cut to the terminal's width, also
# after the terminal changes size, and taken off before the closing lines, which say how far an
# interrupted run had come.
set -u
program=$(realpath "$1")
work=$(mktemp -d)
socket=vornesa-progress-$$
tmux_() {
    tmux -L "$socket" -f /dev/null "$@"
}
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
unset TMUX
export TERM=xterm
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# start NAME COLUMNS ARGS...: the program in a pane of COLUMNS × 24, its rows in $work/NAME.out,
# its progress and closing lines on the pane, its status in $work/NAME.status once it has ended;
# the pane stays then.
start() {
    local name=$1 columns=$2
    shift 2
    # The shell outlives the Ctrl+C that its child gets, to note how the child ended (tmux may
    # not learn it), and hands the child SIGINT at its default.
    printf '#!/bin/sh\ntrap : INT\n"%s" "$@" >"%s"\necho $? >"%s"\n' "$program" "$work/$name.out" \
        "$work/$name.status" >"$work/$name.sh"
    chmod +x "$work/$name.sh"
    tmux_ new-session -d -s "$name" -x "$columns" -y 24 "$work/$name.sh" "$@"
    tmux_ set-option -t "$name" remain-on-exit on >/dev/null
}

# screen NAME: the pane's rows that hold anything, as the terminal shows them.
screen() {
    tmux_ capture-pane -p -t "$1" | sed '/^ *$/d'
}

# wait_for NAME PATTERN: waits, up to two minutes, until a row of the pane matches PATTERN.
wait_for() {
    for _ in $(seq 1200); do
        screen "$1" | grep -qE -- "$2" && return 0
        sleep 0.1
    done
    fail "$1: nothing matched '$2' in two minutes"
    return 1
}

# one_line NAME COLUMNS WHAT: fails unless the pane holds a single row that matches WHAT, two
# columns short of COLUMNS at the most: room for the "^C" that the terminal echoes.
one_line() {
    local rows
    rows=$(screen "$1")
    [ "$(wc -l <<<"$rows")" -eq 1 ] || fail "$1 on $2 columns: not one row but
$rows"
    while IFS= read -r row; do
        [ "$(printf '%s' "$row" | LC_ALL=C.UTF-8 wc -m)" -le $(($2 - 2)) ] \
            || fail "$1 on $2 columns: a row of $(printf '%s' "$row" | LC_ALL=C.UTF-8 wc -m): $row"
    done <<<"$rows"
    grep -qE -- "$3" <<<"$rows" || fail "$1 on $2 columns: no '$3' in
$rows"
}

# ended NAME: waits, up to a minute, for the program of the pane to end; its status in $status.
ended() {
    status=none
    for _ in $(seq 600); do
        if [ -s "$work/$1.status" ]; then
            status=$(cat "$work/$1.status")
            return
        fi
        sleep 0.1
    done
    fail "$1: still running a minute after it was told to stop"
}

# ctrl_c NAME: Ctrl+C typed on the pane; the program's status, once it has ended, in $status.
ctrl_c() {
    tmux_ send-keys -t "$1" C-c
    ended "$1"
}

# resize NAME COLUMNS SECONDS: the pane made COLUMNS wide, and SECONDS for the line to follow.
resize() {
    tmux_ resize-window -t "$1" -x "$2"
    sleep "$3"
}

# The exact method's trial of 800 points, which takes minutes, on 80 columns: its figures on one
# line of at most 78 characters, redrawn every second without a copy left behind.
start exact 80 --method exact --points 800 --trials 2 --threads 1
wait_for exact ' · ensayo 1: ' && sleep 2.5
one_line exact 80 '^0/2 ensayos · quedan - · ensayo 1: mejor [0-9.]+, diferencia [0-9.]+ %$'
# Made narrower while it runs: the line is cut to the new width, and the rows that the terminal
# made of the old one by rewrapping it are gone from the screen. (tmux keeps the cursor's row on
# the screen and pushes the rows above it into its history, out of the program's reach.)
resize exact 60 2.5
one_line exact 60 '^0/2 ensayos · quedan - · ensayo 1: diferencia [0-9.]+ %$'
ctrl_c exact
[ "$status" = 130 ] || fail "exact: status $status after Ctrl+C, expected 130"
# The closing lines, from the first on (tmux may have scrolled it into its history), with
# nothing of the bar.
closing=$(tmux_ capture-pane -p -J -S - -t exact | sed -e '/^ *$/d' -e '/^Pane is dead/d' \
    | sed -n '/^Min v : /,$p')
grep -q '/2 ensayos' <<<"$closing" && fail "exact: the bar stays behind the closing lines:
$closing"
[ "$(head -n 1 <<<"$closing")" = 'Min v : -' ] || fail "exact: the closing lines are
$closing"
# ... and they say that Ctrl+C cut the trial short, and how far it had come.
[ "$(sed -n 5p <<<"$closing")" = 'Interrumpido por Ctrl+C (SIGINT) en el ensayo 1, sin ningún ensayo acabado' ] \
    || fail "exact: no word of the interruption in
$closing"
sed -n 6p <<<"$closing" | grep -qE '^Ensayo 1 sin acabar : mejor [0-9.]+, cota [0-9.]+, diferencia [0-9.]+ %, [0-9]+ partes? abiertas?, tras [0-9]+:[0-9]{2}$' \
    || fail "exact: no figures of the unfinished trial in
$closing"

# The search's bar on 60 columns.
start search 60 --points 10 --trials 100000 --threads 1
wait_for search '^[0-9]+/100000 ensayos' && sleep 1
one_line search 60 '^[0-9]+/100000 ensayos( \[[#.]{10,}\])?( [0-9.]+ ensayos/s)? · quedan [0-9:]+$'
# Made wider, it shows what it left out.
resize search 100 1
one_line search 100 '^[0-9]+/100000 ensayos \[[#.]{24}\] [0-9.]+ ensayos/s · quedan [0-9:]+$'
ctrl_c search

# A sweep says which point count it is running.
start sweep 60 --points 10,11 --trials 100000 --threads 1
wait_for sweep '^[0-9]+/200000 ensayos' && sleep 1
one_line sweep 60 '^[0-9]+/200000 ensayos( \[[#.]{10,}\])? · quedan [0-9:]+ · 10 puntos$'
ctrl_c sweep

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "progress line: all passed"
