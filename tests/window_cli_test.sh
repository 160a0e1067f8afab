#!/usr/bin/env bash
# The window program's start as a user meets it on a terminal: without a display it ends with
# status 1 and says in Spanish that there is none and that vornesa-batch needs none (where Qt
# aborted in English); an argument it doesn't know is wrong usage, status 2, with a display or
# without; Qt's own options still open the window.
# Usage: window_cli_test.sh VORNESA
set -u
program=$(realpath "$1")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
ulimit -c 0

# A case: its environment (before "--"), then the arguments; the status and a line of the message
# expected come first.
expect() {
    local status=$1 message=$2
    shift 2
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    local got
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${environment[@]}" \
        timeout 20 "$program" "$@" >out.txt 2>err.txt
    got=$?
    local case="${environment[*]} vornesa $*"
    [ "$got" -eq "$status" ] || fail "$case: status $got, expected $status: $(cat err.txt)"
    grep -qxF -- "$message" err.txt || fail "$case: no line '$message' in: $(cat err.txt)"
    ! grep -q '[Qq]t platform plugin\|qt\.qpa' err.txt || fail "$case: Qt's own message: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$case wrote on standard output: $(cat out.txt)"
}

none='vornesa: no se encontró ninguna pantalla en que abrir la ventana (no hay DISPLAY ni WAYLAND_DISPLAY).'
batch='vornesa-batch hace los mismos ensayos sin pantalla: vornesa-batch --help.'
try='Pruebe '\''vornesa --help'\'' para más información.'
expect 1 "$none" --
expect 1 "$batch" --
expect 1 "$none" -- -qwindowtitle Vornesa -reverse
expect 1 'vornesa: no se encontró ninguna pantalla en que abrir la ventana (Qt no pudo abrir la pantalla :93).' DISPLAY=:93 --
expect 1 'vornesa: no se encontró ninguna pantalla en que abrir la ventana (Qt no pudo abrir la pantalla :94).' -- -display :94
expect 1 'vornesa: no se encontró ninguna pantalla en que abrir la ventana (Qt no pudo iniciar su plataforma nada).' -- -platform nada
expect 2 'vornesa: opción desconocida: --bogus' -- --bogus
expect 2 "$try" -- --bogus
expect 2 'vornesa: opción desconocida: --bogus' QT_QPA_PLATFORM=offscreen -- --bogus
expect 2 'vornesa: opción desconocida: -bogus' -- -platform offscreen -bogus
expect 2 'vornesa: opción desconocida: --bogus' DISPLAY=:93 -- --bogus --help
expect 2 'vornesa: argumento de más: puntos.txt' QT_QPA_PLATFORM=offscreen -- puntos.txt
expect 2 'vornesa: falta el valor de -platform' -- -platform
expect 2 'vornesa: falta el valor de --display' -- --display

# Qt's options, with one dash or two and with "=", open the window, which stays until it is
# closed (here by the timeout).
env -u DISPLAY -u WAYLAND_DISPLAY timeout 2 "$program" --platform offscreen -qwindowtitle Vornesa \
    -style=Fusion -reverse >out.txt 2>err.txt
status=$?
[ "$status" -eq 124 ] || fail "vornesa with Qt's options ended by itself, status $status: $(cat err.txt)"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "window program's start: all passed"
