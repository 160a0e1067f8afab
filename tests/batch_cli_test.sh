#!/usr/bin/env bash
# Runs vornesa-batch as a user would and checks what it prints and how it ends.
set -u
batch=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run NAME ARGS...: the program's output in $work/NAME.out and .err, its status in $status.
run() {
    local name=$1
    shift
    "$batch" "$@" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
}

expect_status() {
    [ "$status" -eq "$2" ] || fail "$1: status $status, expected $2"
}

expect_file() {
    local name=$1 file=$2 expected=$3
    [ "$(cat "$file")" = "$expected" ] || fail "$name: $(basename "$file") is
$(cat "$file")
expected
$expected"
}

# column N of every data row of a CSV file
column() {
    tail -n +2 "$1" | cut -d, -f"$2" | tr '\n' ' '
}

header='trial,pair_sum,mean_distance,shortest,v,calls,improvements,chart_column,path'

# The first three trials at start-up.
run worked --trials 3
expect_status worked 0
[ "$(head -n 1 "$work/worked.out")" = "$header" ] || fail "worked: header"
[ "$(column "$work/worked.out" 1)" = "1 2 3 " ] || fail "worked: trial numbers"
[ "$(column "$work/worked.out" 6)" = "1687 1500 1395 " ] || fail "worked: calls"
[ "$(column "$work/worked.out" 7)" = "12 9 6 " ] || fail "worked: improvements"
[ "$(column "$work/worked.out" 8)" = "157 143 143 " ] || fail "worked: chart columns"
[ "$(column "$work/worked.out" 9 | cut -d' ' -f1,3)" = "1-6-7-3-5-2-4 1-3-4-5-7-2-6" ] \
    || fail "worked: paths"
printf -v shown '%.4f %.4f %.4f' $(column "$work/worked.out" 5)
[ "$shown" = "5.1335 4.6517 4.6807" ] || fail "worked: v is $shown"
expect_file worked "$work/worked.err" \
    $'Min v : 4.6517\nMax v : 5.1335\nMedia de v : 4.8220\nError típico de la media : .1560'

# The extremes take the locale's decimal separator; the CSV keeps "." whatever the locale.
if localedef -i es_ES -f UTF-8 "$work/es_ES.UTF-8" 2>/dev/null; then
    LOCPATH=$work LC_ALL=es_ES.UTF-8 "$batch" --trials 3 >"$work/es.out" 2>"$work/es.err"
    status=$?
    expect_status es 0
    expect_file es "$work/es.err" \
        $'Min v : 4,6517\nMax v : 5,1335\nMedia de v : 4,8220\nError típico de la media : ,1560'
    cmp -s "$work/es.out" "$work/worked.out" || fail "es: the CSV depends on the locale"
else
    fail "localedef could not build es_ES.UTF-8"
fi
LC_ALL=no_such_locale "$batch" --trials 1 >/dev/null 2>"$work/nolocale.err"
expect_file nolocale "$work/nolocale.err" \
    $'Min v : 5.1335\nMax v : 5.1335\nMedia de v : 5.1335\nError típico de la media : -'

# No trial: nothing to show beside the extremes.
run none --trials 0
expect_status none 0
expect_file none "$work/none.out" "$header"
expect_file none "$work/none.err" \
    $'Min v : -\nMax v : -\nMedia de v : -\nError típico de la media : -'

# On every core, the output is the output of one thread, byte for byte.
run onethread --points 8 --trials 300 --threads 1
run sixthreads --points 8 --trials 300 --threads 6
cmp -s "$work/onethread.out" "$work/sixthreads.out" || fail "threads: standard output differs"
cmp -s "$work/onethread.err" "$work/sixthreads.err" || fail "threads: standard error differs"
[ "$(wc -l <"$work/sixthreads.out")" -eq 301 ] || fail "threads: not 300 rows"

# Any trial of a long run can be replayed alone.
run replay --points 8 --trials 1 --first-trial 217
[ "$(tail -n 1 "$work/replay.out")" = "$(sed -n 218p "$work/onethread.out")" ] \
    || fail "replay: trial 217 differs from the long run's"

# Every improvement of a trial, as the window shows it.
run trace --trials 1 --trace
[ "$(grep -c '^Ensayo actual : 1; mejora' "$work/trace.err")" -eq 12 ] || fail "trace: not 12 lines"
grep -qx 'Ensayo actual : 1; mejora 12; Mida: 1224.8302; Iteracions : [0-9]*; Mejor camino : - 1 - 6 - 7 - 3 - 5 - 2 - 4' \
    "$work/trace.err" || fail "trace: last improvement"

# Ctrl+C during a search of 30 points, which would take years and finds an improvement only
# every second or so by then: the search stops within a fraction of a second, nothing finished,
# status 130. Three runs side by side, interrupted at different moments.
interrupt_after() {
    local name=$1 delay=$2
    "$batch" --points 30 --trials 1 --threads 1 >"$work/$name.out" 2>"$work/$name.err" &
    local searching=$!
    sleep "$delay"
    local interrupted_at
    interrupted_at=$(date +%s%N)
    kill -INT "$searching"
    wait "$searching"
    echo "$? $((($(date +%s%N) - interrupted_at) / 1000000))" >"$work/$name.ended"
}
for delay in 2 3.5 5; do
    interrupt_after "interrupted$delay" "$delay" &
done
wait
for delay in 2 3.5 5; do
    read -r status ended_in <"$work/interrupted$delay.ended"
    expect_status "interrupted after $delay s" 130
    [ "$ended_in" -lt 750 ] || fail "interrupted after $delay s: took $ended_in ms to stop"
    expect_file "interrupted after $delay s" "$work/interrupted$delay.out" "$header"
done

# Memory stays small whatever the trial and thread counts.
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$work/memory" "$batch" --points 9 --trials 3000 --threads 8 \
        >/dev/null 2>&1
    [ "$(tail -n 1 "$work/memory")" -lt 16384 ] || fail "memory: $(tail -n 1 "$work/memory") KiB"
else
    fail "/usr/bin/time is missing"
fi

# Errors of the run: the rows of the finished trials, then the message, status 1.
run onepoint --points 1
expect_status onepoint 1
expect_file onepoint "$work/onepoint.out" "$header"
expect_file onepoint "$work/onepoint.err" "Invalid floating point operation"

run coinciding --points 2 --width 2 --height 2
expect_status coinciding 1
[ "$(column "$work/coinciding.out" 1)" = "1 2 " ] || fail "coinciding: rows"
expect_file coinciding "$work/coinciding.err" "Invalid floating point operation"

run blank --points '1 2'
expect_status blank 1
expect_file blank "$work/blank.err" "'1 2' is not a valid integer value"

run toomany --points 101
expect_status toomany 1
expect_file toomany "$work/toomany.err" "El número de puntos no puede ser mayor que 100"

run badtrials --trials x
expect_status badtrials 1
expect_file badtrials "$work/badtrials.err" "'x' is not a valid integer value"

# Wrong usage: a one-line reason and the usage, status 2, nothing on standard output.
run unknown --colour red
expect_status unknown 2
[ "$(head -n 1 "$work/unknown.err")" = "vornesa-batch: opción desconocida: --colour" ] \
    || fail "unknown: reason"
grep -q '^Uso: vornesa-batch' "$work/unknown.err" || fail "unknown: no usage"
[ -s "$work/unknown.out" ] && fail "unknown: printed on standard output"

run nothreads --threads 0
expect_status nothreads 2

run missing --trials
expect_status missing 2
[ "$(head -n 1 "$work/missing.err")" = "vornesa-batch: falta el valor de --trials" ] \
    || fail "missing: reason"

run help --help
expect_status help 0
grep -q '^Uso: vornesa-batch' "$work/help.out" || fail "help: no usage"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "batch command line: all passed"
