#!/usr/bin/env bash
# Runs vornesa-batch as a user would and checks what it prints and how it ends.
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The program as a user starts it from a terminal. A script's background jobs start with SIGINT
# ignored, which the program keeps, as it should: the tests that stand for a user's Ctrl+C start
# it with SIGINT at its default, in the same process.
batch=$work/vornesa-batch
printf '#!/bin/sh\nexec /usr/bin/env --default-signal=INT "%s" "$@"\n' "$program" >"$batch"
chmod +x "$batch"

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
locales=${VORNESA_TEST_LOCALES:?names the folder of the test locales}
LOCPATH=$locales LC_ALL=es_ES.UTF-8 "$batch" --trials 3 >"$work/es.out" 2>"$work/es.err"
status=$?
expect_status es 0
expect_file es "$work/es.err" \
    $'Min v : 4,6517\nMax v : 5,1335\nMedia de v : 4,8220\nError típico de la media : ,1560'
cmp -s "$work/es.out" "$work/worked.out" || fail "es: the CSV depends on the locale"
# A separator of two bytes (U+066B) is written whole.
LOCPATH=$locales LC_ALL=ps_AF.UTF-8 "$batch" --trials 3 >"$work/ps.out" 2>"$work/ps.err"
expect_file ps "$work/ps.err" \
    $'Min v : 4\331\2536517\nMax v : 5\331\2531335\nMedia de v : 4\331\2538220\nError típico de la media : \331\2531560'
cmp -s "$work/ps.out" "$work/worked.out" || fail "ps: the CSV depends on the locale"
# A sweep closes with one table, whose lines are as wide in characters with that separator.
LOCPATH=$locales LC_ALL=ps_AF.UTF-8 "$batch" --method exact --points 3,40 --trials 2 \
    >/dev/null 2>"$work/ps-table.err"
widths=$(while IFS= read -r line; do printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m; done \
    <"$work/ps-table.err" | sort -u)
[ "$(wc -l <"$work/ps-table.err")" -eq 3 ] && [ "$(wc -l <<<"$widths")" -eq 1 ] \
    && [ "$(grep -c $'\331\253' "$work/ps-table.err")" -eq 2 ] || fail "ps: the table is
$(cat "$work/ps-table.err")"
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

# With the exact method, a line a second of how far the trial under way has come, each with the
# solve's time: the figures may stand still for minutes, the time says that it goes on.
"$batch" --method exact --points 800 --trials 1 --threads 1 --trace >"$work/exact-trace.out" \
    2>"$work/exact-trace.err" &
pid=$!
for wait in $(seq 600); do
    [ "$(grep -c '^Ensayo actual : 1; ' "$work/exact-trace.err")" -ge 3 ] && break
    sleep 0.1
done
kill -s TERM "$pid"
wait "$pid"
status=$?
expect_status exact-trace 143
traced=$(grep '^Ensayo actual : 1; ' "$work/exact-trace.err")
[ "$(wc -l <<<"$traced")" -ge 3 ] || fail "exact trace: fewer than 3 lines in 60 s"
figures='mejor [0-9.]+, cota [0-9.]+, diferencia [0-9.]+ %, (1 parte abierta|([02-9]|[0-9]{2,}) partes abiertas)'
untimed=$(grep -vE "^Ensayo actual : 1; tiempo [0-9]+:[0-5][0-9]; $figures\$" <<<"$traced")
[ -z "$untimed" ] || fail "exact trace: lines without their time or figures: $untimed"
seconds=$(sed -nE 's/^Ensayo actual : 1; tiempo ([0-9]+):([0-9]+);.*/\1 \2/p' <<<"$traced" \
    | awk '{ print $1 * 60 + $2 }')
sort -nc <<<"$seconds" 2>/dev/null && [ "$(head -n 1 <<<"$seconds")" -lt "$(tail -n 1 <<<"$seconds")" ] \
    || fail "exact trace: the times do not go forward: $seconds"
# The closing lines say that the run was interrupted, in which trial, and how far that trial
# had come when it stopped: its figures, as they stood then, are not lost.
expect_file exact-trace "$work/exact-trace.out" "$header"
closing=$(sed -n '/^Min v : /,$p' "$work/exact-trace.err")
[ "$(sed -n 5p <<<"$closing")" = 'Interrumpido por SIGTERM en el ensayo 1, sin ningún ensayo acabado' ] \
    || fail "exact trace: the closing lines are $closing"
stopped=$(sed -n 6p <<<"$closing")
grep -qE "^Ensayo 1 sin acabar : $figures, tras [0-9]+:[0-5][0-9]\$" <<<"$stopped" \
    || fail "exact trace: the unfinished trial's line is '$stopped'"
# Told at the stop, not taken from the last line a second.
stopped_after=$(sed -nE 's/.*, tras ([0-9]+):([0-9]+)$/\1 \2/p' <<<"$stopped" | awk '{ print $1 * 60 + $2 }')
[ "${stopped_after:-0}" -ge "$(tail -n 1 <<<"$seconds")" ] \
    || fail "exact trace: the unfinished trial's figures are older than its last traced ones"
[ "$(sed -n '/^Ensayo 1 sin acabar/,$p' "$work/exact-trace.err" | wc -l)" -eq 1 ] \
    || fail "exact trace: more after the unfinished trial's line"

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

# peak NAME ARGS...: the program's peak memory in KiB for the arguments. In a sanitizer build,
# what the program holds itself, not the freed memory that the address sanitizer keeps in
# quarantine.
peak() {
    local name=$1
    shift
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0" \
        /usr/bin/time -f '%M' -o "$work/$name.memory" "$batch" "$@" >/dev/null 2>&1
    tail -n 1 "$work/$name.memory"
}

# peak_memory NAME ARGS...: fails NAME unless the memory the run takes beyond the program's own
# at start (its code, its libraries, a sanitizer's shadow) stays below $limit KiB.
peak_memory() {
    local name=$1
    shift
    [ -x /usr/bin/time ] || {
        fail "/usr/bin/time is missing"
        return
    }
    local taken=$(($(peak "$name" "$@") - $(peak "$name-start" --trials 0)))
    [ "$taken" -lt "$limit" ] || fail "$name: $taken KiB"
}

# Memory stays small whatever the trial and thread counts.
limit=12288 peak_memory memory --points 9 --trials 3000 --threads 8

# With little memory: threads that the system can't start leave the run to those that could, with
# the same rows; a trial that memory runs out for ends the run with the reason and the figures.
# (Not under the address sanitizer, whose shadow memory needs more than the limit.)
if ! ldd "$program" | grep -q libasan; then
    (
        ulimit -v 40000
        "$program" --points 8 --trials 300 --threads 64 >"$work/fewthreads.out" 2>"$work/fewthreads.err"
    )
    status=$?
    expect_status "few threads" 0
    cmp -s "$work/fewthreads.out" "$work/onethread.out" || fail "few threads: other rows"
    # Whatever the limit, a sound end: all the rows, or the reason and the figures; never an
    # abort. Some of these limits are too small for the exact method's trial.
    ran_out=0
    for limit in 22000 26000 30000 34000 38000 46000; do
        (
            ulimit -v "$limit"
            LC_ALL=C "$program" --method exact --points 100 --trials 3 --threads 4 \
                >"$work/nomemory.out" 2>"$work/nomemory.err"
        )
        status=$?
        if [ "$status" -eq 0 ]; then
            [ "$(wc -l <"$work/nomemory.out")" -eq 4 ] || fail "memory $limit: rows missing"
        elif [ "$status" -eq 1 ]; then
            ran_out=$((ran_out + 1))
            grep -qE '^vornesa-batch: (no queda memoria para seguir, en el ensayo [1-3]|no se pudo empezar ningún hilo: .*)$' \
                "$work/nomemory.err" || fail "memory $limit: $(head -n 1 "$work/nomemory.err")"
            grep -q '^Error típico de la media : ' "$work/nomemory.err" || fail "memory $limit: no figures"
        else
            fail "memory $limit: status $status, $(head -n 1 "$work/nomemory.err")"
        fi
    done
    [ "$ran_out" -gt 0 ] || fail "memory: no limit was small enough"
fi

# Chunks of a run put back together, the first file after an equals sign as any option's value.
"$batch" --points 8 --trials 150 --threads 2 >"$work/first.csv" 2>/dev/null
"$batch" --points 8 --trials 150 --first-trial 151 --threads 2 >"$work/second.csv" 2>/dev/null
"$batch" --merge="$work/second.csv" "$work/first.csv" >"$work/merged.csv" 2>"$work/merged.err"
status=$?
expect_status merged 0
cmp -s "$work/merged.csv" "$work/onethread.out" || fail "merged: not the rows of the whole run"
cmp -s "$work/merged.err" "$work/onethread.err" || fail "merged: not the figures of the whole run"

# A write that fails stops the run: one line with the reason, status 1, no closing figures.
LC_ALL=C "$batch" --trials 20 >/dev/full 2>"$work/full.err"
status=$?
expect_status full 1
expect_file full "$work/full.err" \
    "vornesa-batch: no se pudo escribir en la salida estándar: No space left on device"
LC_ALL=C "$batch" --trials 20 >&- 2>"$work/closed.err"
status=$?
expect_status closed 1
expect_file closed "$work/closed.err" \
    "vornesa-batch: no se pudo escribir en la salida estándar: Bad file descriptor"
# Standard output or error that fails from the first write: the study's files are still written,
# and the failure is the status, also when only the figures could not be written.
LC_ALL=C "$batch" --points 6 --trials 2000 --summary "$work/fullout.csv" >/dev/full 2>"$work/fullout.err"
status=$?
expect_status "full out" 1
[ -s "$work/fullout.csv" ] || fail "full out: no summary"
"$batch" --points 6 --trials 2000 --summary "$work/fullerr.csv" >/dev/null 2>/dev/full
status=$?
expect_status "full err" 1
[ "$(wc -l <"$work/fullerr.csv")" -eq 2 ] || fail "full err: no summary"
# A reader that goes away ends an endless run at once, with its reason, whether SIGPIPE is
# ignored or not; the study's files are still written.
for pipe_signal in default ignored; do
    (
        [ "$pipe_signal" = ignored ] && trap '' PIPE
        LC_ALL=C timeout 60 "$batch" --trials 2147483647 --threads 2 --summary "$work/pipe.csv" \
            2>"$work/pipe.err" | head -n 1 >"$work/pipe.out"
        echo "${PIPESTATUS[0]}" >"$work/pipe.status"
    )
    [ "$(cat "$work/pipe.status")" = 1 ] || fail "pipe, SIGPIPE $pipe_signal: status $(cat "$work/pipe.status")"
    [ -s "$work/pipe.csv" ] || fail "pipe, SIGPIPE $pipe_signal: no summary"
    rm -f "$work/pipe.csv"
done
[ "$(cat "$work/pipe.status")" = 1 ] || fail "pipe: status $(cat "$work/pipe.status"), expected 1"
expect_file pipe "$work/pipe.err" "vornesa-batch: no se pudo escribir en la salida estándar: Broken pipe"
expect_file pipe "$work/pipe.out" "$header"

# every_row_whole FILE: the header, then rows numbered 1, 2, ... with all nine fields
every_row_whole() {
    awk -F, -v header="$header" 'NR == 1 { ok = $0 == header; next }
        { ok = ok && NF == 9 && $1 == NR - 1 && $9 ~ /^[0-9]+(-[0-9]+)*$/ }
        END { exit !(ok && NR >= 1) }' "$1" && [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]
}

# interrupt NAME SIGNALS... : a long run interrupted after a second by the signals, 10 ms apart.
interrupt() {
    local name=$1
    shift
    "$batch" --points 11 --trials 1000 --threads 1 --quiet >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    sleep 1
    for signal in "$@"; do
        kill -s "$signal" "$pid"
        sleep 0.01
    done
    wait "$pid"
    status=$?
}

# Ctrl+C or SIGTERM stops as "Parar" does: the finished rows whole, then the closing figures.
for case in INT:130 TERM:143; do
    interrupt "stop-${case%:*}" "${case%:*}"
    expect_status "stop-${case%:*}" "${case#*:}"
    every_row_whole "$work/stop-${case%:*}.out" || fail "stop-${case%:*}: rows cut or missing"
    [ "$(wc -l <"$work/stop-${case%:*}.out")" -gt 1 ] || fail "stop-${case%:*}: no finished row"
    grep -q '^Media de v : ' "$work/stop-${case%:*}.err" || fail "stop-${case%:*}: no figures"
    # The last closing line names the signal and the trial it cut short, the one after the rows.
    finished=$(($(wc -l <"$work/stop-${case%:*}.out") - 1))
    named=SIGTERM
    [ "${case%:*}" = INT ] && named='Ctrl+C (SIGINT)'
    expected="Interrumpido por $named en el ensayo $((finished + 1)), con $finished ensayos acabados"
    [ "$(tail -n 1 "$work/stop-${case%:*}.err")" = "$expected" ] \
        || fail "stop-${case%:*}: the last closing line is $(tail -n 1 "$work/stop-${case%:*}.err")"
done
# ends_within NAME SECONDS PID: fails NAME unless the process has ended within SECONDS; its
# status in $status.
ends_within() {
    local tenths
    tenths=$(awk -v seconds="$2" 'BEGIN { print int(seconds * 10 + 0.5) }')
    while [ "$tenths" -gt 0 ] && kill -0 "$3" 2>/dev/null; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    if kill -0 "$3" 2>/dev/null; then
        fail "$1: still running $2 s after it was told to stop"
        kill -s KILL "$3"
    fi
    wait "$3"
    status=$?
}

# timeout sends SIGTERM to the program and then to its process group: one request, still a stop
# with the figures and the study's files (also tried below, while gnuplot draws), as is a
# terminal that closes (SIGHUP).
for attempt in 1 2 3; do
    timeout 1 "$batch" --trials 100000000 --threads 1 --summary "$work/timeout.csv" >/dev/null \
        2>"$work/timeout.err"
    grep -q '^Min v : ' "$work/timeout.err" || fail "timeout $attempt: no figures"
    [ -s "$work/timeout.csv" ] || fail "timeout $attempt: no summary"
    rm -f "$work/timeout.csv"
done
"$batch" --points 11 --trials 1000 --first-trial 101 --threads 1 --summary "$work/hup.csv" \
    >"$work/hup.out" 2>"$work/hup.err" &
pid=$!
sleep 1
kill -s HUP "$pid"
wait "$pid"
status=$?
expect_status hup 129
grep -q '^Media de v : ' "$work/hup.err" || fail "hup: no figures"
# The trial cut short is numbered in the whole sequence, as the rows are.
finished=$(($(wc -l <"$work/hup.out") - 1))
[ "$(tail -n 1 "$work/hup.err")" = "Interrumpido por SIGHUP en el ensayo $((100 + finished + 1)), con $finished ensayos acabados" ] \
    || fail "hup: the last closing line is $(tail -n 1 "$work/hup.err")"
[ "$(wc -l <"$work/hup.csv")" -eq 2 ] || fail "hup: no summary"
# A SIGINT that the program was started with ignored, as a script's background job is, stays
# ignored.
(
    trap '' INT
    "$program" --points 11 --trials 1000 --threads 1 >/dev/null 2>&1 &
    pid=$!
    sleep 0.5
    kill -s INT "$pid"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || echo "ended by an ignored SIGINT" >"$work/ignored.failed"
    kill -s TERM "$pid"
    wait "$pid"
)
[ -e "$work/ignored.failed" ] && fail "ignored: $(cat "$work/ignored.failed")"
# Ctrl+C while the points file is still being read, from a FIFO that nobody writes yet.
mkfifo "$work/points.fifo"
"$batch" --points-file "$work/points.fifo" >/dev/null 2>"$work/fifo.err" &
pid=$!
sleep 0.5
kill -s INT "$pid"
ends_within "fifo" 0.5 "$pid"
expect_status fifo 130
[ -s "$work/fifo.err" ] && fail "fifo: $(cat "$work/fifo.err")"


# A second signal, more than half a second after the first, ends the program at once, even while it
# waits to write its rows into a full pipe, and never in the middle of a row.
mkfifo "$work/pipe"
(sleep 3 && cat) <"$work/pipe" >"$work/twice.out" &
reader=$!
"$batch" --points 7 --trials 2147483647 --threads 2 --quiet >"$work/pipe" 2>"$work/twice.err" &
pid=$!
sleep 1
kill -s INT "$pid"
sleep 0.6
kill -s INT "$pid"
ends_within twice 0.5 "$pid"
expect_status twice 130
wait "$reader"
every_row_whole "$work/twice.out" || fail "twice: rows cut or missing"
[ "$(wc -l <"$work/twice.out")" -gt 100 ] || fail "twice: rows missing"

# The improvements of a trial are written as they are found, while the search goes on, and also
# when it is interrupted.
"$batch" --points 18 --trials 1 --trace >"$work/long.out" 2>"$work/long.err" &
pid=$!
for wait in $(seq 50); do
    grep -q '^Ensayo actual : 1; mejora 1; Mida: ' "$work/long.err" && break
    sleep 0.1
done
grep -q '^Ensayo actual : 1; mejora 1; Mida: ' "$work/long.err" \
    || fail "long: no improvement shown 5 s into the search"
kill -s INT "$pid"
wait "$pid"
status=$?
expect_status long 130
grep -q '^Ensayo actual : 1; mejora 1; Mida: ' "$work/long.err" || fail "long: no improvement"
expect_file long "$work/long.out" "$header"

# A plot without gnuplot: a clear message and status 1, and everything else still written.
mkdir "$work/nognuplot"
PATH="$work/nognuplot" "$batch" --points 4,5 --trials 10 --summary "$work/nognuplot.csv" \
    --chart "$work/nognuplot.png" --plot "$work/nognuplot.svg" >"$work/nognuplot.out" \
    2>"$work/nognuplot.err"
status=$?
expect_status nognuplot 1
[ "$(tail -n 1 "$work/nognuplot.err")" = \
    "vornesa-batch: no se pudo dibujar $work/nognuplot.svg: falta gnuplot (paquete gnuplot-nox)" ] \
    || fail "nognuplot: $(tail -n 1 "$work/nognuplot.err")"
[ "$(wc -l <"$work/nognuplot.out")" -eq 21 ] || fail "nognuplot: rows missing"
[ "$(wc -l <"$work/nognuplot.csv")" -eq 3 ] || fail "nognuplot: summary missing"
[ -s "$work/nognuplot-4.png" ] && [ -s "$work/nognuplot-5.png" ] || fail "nognuplot: charts missing"
[ -e "$work/nognuplot.svg" ] && fail "nognuplot: a plot was written"
# The plot is drawn from the summary's own numbers: a gnuplot that keeps the script it is given
# shows the data that the program hands over.
mkdir "$work/fakegnuplot"
printf '#!/bin/sh\ncp "$1" "%s"\necho "<svg/>"\n' "$work/plot.gp" >"$work/fakegnuplot/gnuplot"
chmod +x "$work/fakegnuplot/gnuplot"
PATH="$work/fakegnuplot:$PATH" "$batch" --points 4,6 --trials 30 --summary "$work/plotted.csv" \
    --plot "$work/plotted.svg" >/dev/null 2>&1
status=$?
expect_status plotted 0
plotted=$(awk '/^EOD$/ { inside = 0 } inside { print } /^\$study << EOD$/ { inside = 1 }' \
    "$work/plot.gp")
summarised=$(awk -F, 'NR > 1 { print $1, $6, $7 }' "$work/plotted.csv")
[ -n "$plotted" ] && [ "$plotted" = "$summarised" ] \
    || fail "plotted: the plot's data are
$plotted
and the summary's
$summarised"
# While gnuplot draws: a Ctrl+C to the program's whole process group, as a terminal sends it, after
# the last trial, leaves gnuplot to finish and the run whole (status 0); a second Ctrl+C to the
# program ends it at once, and no temporary file is left behind.
mkdir "$work/slowgnuplot" "$work/tmp"
printf '#!/bin/sh\nsleep 2\necho "<svg/>"\n' >"$work/slowgnuplot/gnuplot"
chmod +x "$work/slowgnuplot/gnuplot"
PATH="$work/slowgnuplot:$PATH" TMPDIR="$work/tmp" setsid "$batch" --points 4 --trials 5 \
    --plot "$work/slow.svg" >/dev/null 2>&1 &
pid=$!
sleep 1
kill -s INT -- "-$pid"
ends_within "slow plot" 3 "$pid"
expect_status "slow plot" 0
grep -q '<svg/>' "$work/slow.svg" || fail "slow plot: no picture"
PATH="$work/slowgnuplot:$PATH" TMPDIR="$work/tmp" "$batch" --points 4 --trials 5 \
    --plot "$work/cut.svg" >/dev/null 2>&1 &
pid=$!
sleep 1
kill -s INT "$pid"
sleep 0.6
kill -s INT "$pid"
ends_within "cut plot" 0.5 "$pid"
expect_status "cut plot" 130
leftovers=$(ls "$work/tmp" "$work" | grep -E '^(vornesa-plot|cut\.svg)')
[ -z "$leftovers" ] || fail "cut plot: left $leftovers"
# A second SIGTERM soon after the first, as timeout sends it, while the plot is drawn after the
# stop: the same request, and the plot, slow but within the stop's moment, is still drawn.
mkdir "$work/slowishgnuplot"
printf '#!/bin/sh\nsleep 1\necho "<svg/>"\n' >"$work/slowishgnuplot/gnuplot"
chmod +x "$work/slowishgnuplot/gnuplot"
PATH="$work/slowishgnuplot:$PATH" "$batch" --points 11 --trials 1000 --threads 1 \
    --plot "$work/twoterms.svg" >/dev/null 2>"$work/twoterms.err" &
pid=$!
sleep 1
kill -s TERM "$pid"
sleep 0.1
kill -s TERM "$pid"
wait "$pid"
status=$?
expect_status "two terms" 143
grep -q '^Media de v : ' "$work/twoterms.err" || fail "two terms: no figures"
grep -q '<svg/>' "$work/twoterms.svg" || fail "two terms: no plot"
# With gnuplot, an SVG picture.
"$batch" --points 4,5 --trials 10 --plot "$work/plot.svg" >/dev/null 2>&1
status=$?
expect_status plot 0
grep -q '<svg' "$work/plot.svg" || fail "plot: no SVG"
# The histograms of a sweep, a file a count, hold the trials' v: in the scripts that a gnuplot
# keeps, each bin of a count has the trials of its rows whose v lies within the bin's edges.
mkdir "$work/keepinggnuplot"
printf '#!/bin/sh\ncat "$1" >>"%s"\necho "<svg/>"\n' "$work/histogram.gp" \
    >"$work/keepinggnuplot/gnuplot"
chmod +x "$work/keepinggnuplot/gnuplot"
PATH="$work/keepinggnuplot:$PATH" "$batch" --points 4,6 --trials 40 --histogram "$work/hist.svg" \
    >"$work/hist.csv" 2>/dev/null
status=$?
expect_status histogram 0
[ -s "$work/hist-4.svg" ] && [ -s "$work/hist-6.svg" ] && [ ! -e "$work/hist.svg" ] \
    || fail "histogram: not one file a count"
awk 'NR == FNR { if (FNR > 1) { split($0, f, ","); v[f[1], ++n[f[1]]] = f[6] + 0 }; next }
    /^set title / { match($0, /[0-9]+ puntos/); p = substr($0, RSTART, RLENGTH - 7) + 0; counts++ }
    /^EOD$/ { inside = 0 }
    inside { c = 0; for (i = 1; i <= n[p]; i++) c += v[p, i] >= $1 + 0 && v[p, i] < $2 + 0
        bad += c != $3; binned[p] += $3 }
    /^\$bins << EOD$/ { inside = 1 }
    END { for (p in n) bad += binned[p] != n[p]; exit !(bad == 0 && counts == 2) }' \
    "$work/hist.csv" "$work/histogram.gp" || fail "histogram: the bins are not the rows' v"
# With gnuplot, an SVG and a PNG picture; no trial, no picture.
for picture in svg png; do
    "$batch" --points 5 --trials 50 --histogram "$work/histogram.$picture" >/dev/null 2>&1
    status=$?
    expect_status "histogram $picture" 0
done
grep -q '<svg' "$work/histogram.svg" || fail "histogram: no SVG"
[ "$(head -c 4 "$work/histogram.png" | tail -c 3)" = PNG ] || fail "histogram: no PNG"
run nohistogram --trials 0 --histogram "$work/none.svg"
expect_status nohistogram 1
[ "$(tail -n 1 "$work/nohistogram.err")" = \
    "vornesa-batch: no se dibuja $work/none.svg: no hay ningún ensayo" ] \
    || fail "nohistogram: $(tail -n 1 "$work/nohistogram.err")"

# --- The study's files: gnuplot kept in bounds, the merge's checks, messages, memory. ---
# gnuplot_fake NAME BODY: a folder $work/gp-NAME holding a gnuplot that runs the shell BODY.
gnuplot_fake() {
    mkdir -p "$work/gp-$1"
    printf '#!/bin/sh\n%s\n' "$2" >"$work/gp-$1/gnuplot"
    chmod +x "$work/gp-$1/gnuplot"
}
# running PID: whether the process lives and is no zombie that nobody has reaped yet.
running() {
    [ -r "/proc/$1/status" ] && ! grep -q '^State:.*Z' "/proc/$1/status"
}
# A gnuplot that fails, or gives nothing or no picture: status 1, its first line in the message,
# and no plot file.
gnuplot_fake fails 'echo "<svg/>"; echo "line 3: undefined variable: x" >&2; exit 1'
gnuplot_fake nothing 'exit 0'
gnuplot_fake text 'echo "not a picture"'
for fake in fails nothing text; do
    PATH="$work/gp-$fake:$PATH" run "plot-$fake" --points 4 --trials 5 --plot "$work/$fake.svg"
    expect_status "plot $fake" 1
    [ -e "$work/$fake.svg" ] && fail "plot $fake: a plot file was written"
done
[ "$(tail -n 1 "$work/plot-fails.err")" = \
    "vornesa-batch: gnuplot no pudo dibujar $work/fails.svg: line 3: undefined variable: x" ] \
    || fail "plot fails: $(tail -n 1 "$work/plot-fails.err")"
for fake in nothing text; do
    [ "$(tail -n 1 "$work/plot-$fake.err")" = \
        "vornesa-batch: gnuplot no pudo dibujar $work/$fake.svg: no dio ninguna imagen SVG" ] \
        || fail "plot $fake: $(tail -n 1 "$work/plot-$fake.err")"
done
# A gnuplot that floods its error output: a message of a line, and little memory.
gnuplot_fake floods 'yes | head -c 300000000 >&2; exit 1'
PATH="$work/gp-floods:$PATH" run plot-floods --points 4 --trials 5 --plot "$work/floods.svg"
expect_status "plot floods" 1
[ "$(wc -c <"$work/plot-floods.err")" -lt 5000 ] || fail "plot floods: a long message"
PATH="$work/gp-floods:$PATH" limit=16384 peak_memory plot-floods-memory --points 4 --trials 5 \
    --plot "$work/floods.svg"
# A gnuplot that never ends, and a child of its own that it leaves behind: the first interrupt
# (timeout's SIGTERM) ends their group within a few seconds, status 124 from timeout, no plot;
# the kernel ends gnuplot itself when the program is killed outright.
gnuplot_fake hangs "sleep 300 & echo \$! >'$work/hangs-child.pid'; echo \$\$ >'$work/hangs.pid'; wait"
PATH="$work/gp-hangs:$PATH" timeout 1 "$batch" --points 4 --trials 5 --plot "$work/hangs.svg" \
    >/dev/null 2>"$work/hangs.err" &
pid=$!
ends_within "hanging gnuplot" 4 "$pid"
expect_status "hanging gnuplot" 124
[ "$(tail -n 1 "$work/hangs.err")" = \
    "vornesa-batch: no se dibuja $work/hangs.svg: una interrupción paró gnuplot" ] \
    || fail "hanging gnuplot: $(tail -n 1 "$work/hangs.err")"
sleep 0.2
for left in hangs hangs-child; do
    running "$(cat "$work/$left.pid")" && fail "hanging gnuplot: $left still runs"
done
[ -e "$work/hangs.svg" ] && fail "hanging gnuplot: a plot file was written"
gnuplot_fake lingers "echo \$\$ >'$work/lingers.pid'; exec sleep 300"
mkdir "$work/killed-tmp"
PATH="$work/gp-lingers:$PATH" TMPDIR="$work/killed-tmp" timeout -s KILL 1 "$batch" --points 4 \
    --trials 5 --plot "$work/lingers.svg" >/dev/null 2>&1
sleep 0.2
running "$(cat "$work/lingers.pid")" && fail "killed program: gnuplot still runs"
[ -z "$(ls -A "$work/killed-tmp")" ] || fail "killed program: left $(ls -A "$work/killed-tmp")"
# A stop while a gnuplot that never ends draws the first of a study's plots: that one has the
# stop's 2 s to finish, and then no other starts; the rows, the figures and the summary are kept.
gnuplot_fake stuck "echo started >>'$work/stuck.log'; exec sleep 1000"
PATH="$work/gp-stuck:$PATH" "$batch" --points 5,6 --trials 200 --quiet --summary "$work/stuck.csv" \
    --histogram "$work/stuck-h.svg" --plot "$work/stuck-p.svg" --ratio-plot "$work/stuck-r.svg" \
    >"$work/stuck.out" 2>"$work/stuck.err" &
pid=$!
sleep 1
kill -s TERM "$pid"
ends_within "stuck gnuplot" 2.8 "$pid"
expect_status "stuck gnuplot" 143
[ "$(wc -l <"$work/stuck.log")" -eq 1 ] || fail "stuck gnuplot: $(wc -l <"$work/stuck.log") plots started"
grep -qx "vornesa-batch: no se dibuja $work/stuck-h-5.svg: una interrupción paró gnuplot" \
    "$work/stuck.err" || fail "stuck gnuplot: the plot cut short: $(cat "$work/stuck.err")"
for picture in stuck-h-6.svg stuck-p.svg stuck-r.svg; do
    grep -qx "vornesa-batch: no se dibuja $work/$picture: una interrupción paró los dibujos" \
        "$work/stuck.err" || fail "stuck gnuplot: $picture: $(cat "$work/stuck.err")"
done
[ "$(wc -l <"$work/stuck.out")" -eq 401 ] && [ "$(wc -l <"$work/stuck.csv")" -eq 3 ] \
    && grep -q 'Media de v' "$work/stuck.err" || fail "stuck gnuplot: rows, summary or figures lost"
# A gnuplot that leaves a child holding its output: each plot ends when gnuplot has, and the
# child is ended with it.
printf '#!/bin/sh\nsleep 300\n' >"$work/holder"
chmod +x "$work/holder"
gnuplot_fake holds "'$work/holder' & echo '<svg/>'"
PATH="$work/gp-holds:$PATH" "$batch" --points 4,5 --trials 10 --histogram "$work/holds.svg" \
    --plot "$work/holds-p.svg" >/dev/null 2>"$work/holds.err" &
pid=$!
ends_within "held output" 2 "$pid"
expect_status "held output" 0
for picture in holds-4.svg holds-5.svg holds-p.svg; do
    grep -q '<svg/>' "$work/$picture" || fail "held output: no $picture"
done
pgrep -f "$work/holder" >/dev/null && fail "held output: gnuplot's child still runs"

# The merge refuses a chunk of another area, naming the file, the line and what differs.
run wide --points 5 --trials 3 --width 100
run tall --points 5 --trials 3 --first-trial 4 --height 1000
run default --points 5 --trials 3 --first-trial 4
run mixed --merge "$work/wide.out" "$work/default.out"
expect_status mixed 2
expect_file mixed "$work/mixed.err" "vornesa-batch: $work/wide.out:2: pair_sum no es el del ensayo 1 \
de 5 puntos en un área de 422 × 464; dé el --width y el --height de los trozos"
run mixed-tall --merge "$work/wide.out" "$work/tall.out" --width 100
expect_status mixed-tall 2
grep -q "^vornesa-batch: $work/tall.out:2: pair_sum no es el del ensayo 4 de 5 puntos en un área \
de 100 × 464" "$work/mixed-tall.err" || fail "mixed-tall: $(cat "$work/mixed-tall.err")"
run wide-alone --merge "$work/wide.out" --width 100
expect_status wide-alone 0
cmp -s "$work/wide-alone.out" "$work/wide.out" || fail "wide-alone: not the chunk's rows"
# Messages that say what to do: a folder, CRLF line ends, a file given twice, a points file that
# starts with a byte-order mark.
run folder --merge "$work"
expect_status folder 2
expect_file folder "$work/folder.err" \
    "vornesa-batch: $work: es una carpeta; --merge lee los archivos CSV de los trozos"
# A chunk that can't be read twice, as the merge reads it (a FIFO with a writer, a process
# substitution, a pipe on standard input), is refused before anything is written, where the
# merge waited for ever.
mkfifo "$work/chunk.fifo"
timeout 10 cp "$work/default.out" "$work/chunk.fifo" 2>/dev/null &
writer=$!
# unread WHAT NAME: the merge of that chunk, named so in the message, ended with $status.
unread() {
    local chunk=$1 name=$2
    expect_status "merge of $chunk" 2
    [ "$(cat "$work/unread.err")" = "vornesa-batch: $name: es una FIFO o una tubería, y --merge lee \
cada trozo dos veces: guárdelo antes en un archivo" ] || fail "merge of $chunk: $(cat "$work/unread.err")"
    [ -s "$work/unread.out" ] && fail "merge of $chunk: wrote $(head -n 1 "$work/unread.out")"
}
timeout 10 "$batch" --merge "$work/chunk.fifo" >"$work/unread.out" 2>"$work/unread.err"
status=$?
unread FIFO "$work/chunk.fifo"
timeout 10 "$batch" --merge <(cat "$work/default.out") >"$work/unread.out" 2>"$work/unread.err"
status=$?
unread "<(cat chunk)" "$(echo <(:))"
cat "$work/default.out" | timeout 10 "$batch" --merge /dev/stdin >"$work/unread.out" \
    2>"$work/unread.err"
status=$?
unread "a pipe" /dev/stdin
kill "$writer" 2>/dev/null
wait "$writer"
# A row that is consistent but not the shortest: on a 3 × 4 rectangle, a closed path of 18 (the
# shortest is 14), its figures in step with it, is refused.
printf '0 0\n3 0\n3 4\n0 4\n' >"$work/rect.txt"
printf '%s\n1,48,4,18,4.5,6,1,138,1-3-2-4\n' "$(head -n 1 "$work/default.out")" >"$work/long.csv"
run longer --merge "$work/long.csv" --points-file "$work/rect.txt" --summary "$work/longer-summary.csv"
expect_status longer 2
expect_file longer "$work/longer.err" "vornesa-batch: $work/long.csv:2: shortest no es el camino \
cerrado más corto por los puntos del ensayo 1: hay uno de 14"
[ -s "$work/longer.out" ] || [ -e "$work/longer-summary.csv" ] && fail "longer: wrote"
sed 's/$/\r/' "$work/default.out" >"$work/crlf.csv"
run crlf --merge "$work/crlf.csv"
expect_status crlf 2
expect_file crlf "$work/crlf.err" "vornesa-batch: $work/crlf.csv:1: tiene fines de línea CRLF (de \
Windows); vornesa-batch escribe y lee LF: conviértalo, por ejemplo con dos2unix"
run twice --merge "$work/default.out" "$work/default.out"
expect_status twice 2
expect_file twice "$work/twice.err" "vornesa-batch: $work/default.out: se ha dado dos veces, la \
primera como $work/default.out"
printf '\357\273\277NAME : bom\nTYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 0 0\n2 3 4\n3 0 4\n' \
    >"$work/bom.tsp"
run bom --points-file "$work/bom.tsp"
expect_status bom 0
[ "$(column "$work/bom.out" 4)" = "12 " ] || fail "bom: $(cat "$work/bom.out" "$work/bom.err")"
# Points files of more than MaxPunts points are for the exact method.
for i in $(seq 1 101); do echo "$i $((i * 7 % 101))"; done >"$work/many.txt"
run many --points-file "$work/many.txt"
expect_status many 2
expect_file many "$work/many.err" \
    "vornesa-batch: $work/many.txt: tiene 101 puntos; la búsqueda llega a 100, --method exact va más allá"
# Merging two large chunks takes the memory of a few rows, not of the chunks.
"$batch" --points 3 --trials 150000 --quiet >"$work/large-1.csv" 2>/dev/null
"$batch" --points 3 --trials 150000 --first-trial 150001 --quiet >"$work/large-2.csv" 2>/dev/null
limit=65536 peak_memory merge-memory --merge "$work/large-2.csv" "$work/large-1.csv"

# The exact method: Ctrl+C ends a run within a second, even inside a long trial (the first at 500
# points takes some 3.5 s on a quiet machine, so the signal at 0.3 s comes inside it), and a thread
# stays small at 100 points.
"$batch" --method exact --points 500 --first-trial 1 --trials 1 --threads 1 >"$work/exact.out" \
    2>"$work/exact.err" &
pid=$!
# Once it has written its header the program has its handlers; the sanitizers' start is slow.
for _ in $(seq 50); do
    [ -s "$work/exact.out" ] && break
    sleep 0.1
done
sleep 0.3
kill -s INT "$pid"
ends_within exact 1 "$pid"
expect_status exact 130
expect_file exact "$work/exact.out" "$header"
limit=65536 peak_memory exact-memory --method exact --points 100 --trials 4 --threads 1

# A trial whose points all fall on one place has no v: the rows and the figures of the trials
# before it, the reason with the trial's number, status 1, and the study's files.
run coinciding --points 8 --width 1 --height 3 --trials 300 --summary "$work/coinciding.csv"
expect_status coinciding 1
[ "$(wc -l <"$work/coinciding.out")" -eq 137 ] || fail "coinciding: not 136 rows"
[ "$(head -n 1 "$work/coinciding.err")" = "vornesa-batch: el ensayo 137 no tiene v: todos sus puntos caen en el mismo sitio, y la distancia media entre ellos es 0" ] \
    || fail "coinciding: $(head -n 1 "$work/coinciding.err")"
grep -qx 'Media de v : 4.3547' "$work/coinciding.err" || fail "coinciding: no figures"
[ "$(tail -n 1 "$work/coinciding.csv" | cut -d, -f1-3)" = 8,search,136 ] || fail "coinciding: summary"
printf '7 7\n7 7\n7 7\n' >"$work/same.txt"
run samepoints --points-file "$work/same.txt"
expect_status samepoints 1
grep -q '^vornesa-batch: el ensayo 1 no tiene v: ' "$work/samepoints.err" || fail "samepoints: reason"
grep -qx 'Min v : -' "$work/samepoints.err" || fail "samepoints: no figures"

# Counts that are no counts are wrong usage, refused before anything is written: status 2, the
# reason in Spanish.
while IFS='|' read -r arguments reason; do
    eval "run badcount $arguments"
    expect_status "badcount $arguments" 2
    [ "$(head -n 1 "$work/badcount.err")" = "vornesa-batch: $reason" ] \
        || fail "badcount $arguments: $(head -n 1 "$work/badcount.err")"
    [ -s "$work/badcount.out" ] && fail "badcount $arguments: wrote to standard output"
done <<'END'
--trials abc|--trials espera un número entero de 0 a 2147483647, no 'abc'
--trials ''|--trials espera un número entero de 0 a 2147483647, no ''
--trials 2147483648|--trials espera un número entero de 0 a 2147483647, no '2147483648'
--trials -1|--trials espera un número entero de 0 a 2147483647, no '-1'
--points x|--points espera un número entero de 2 a 100, no 'x'
--points 1|--points espera un número entero de 2 a 100, no '1'
--points 101|--points espera un número entero de 2 a 100, no '101' (--method exact llega a 1000)
--method exact --points -3|--points espera un número entero de 2 a 1000, no '-3'
--method exact --points 1001|--points espera un número entero de 2 a 1000, no '1001'
END

# Outputs are written as a careful program writes them. A device or a FIFO is written directly
# and stays what it is; a symbolic link is written through; an existing file keeps its mode, its
# owner (the tests run as root, who may give it) and all its hard links; one that the user may
# not write is refused, and stays as it was.
mkdir "$work/outputs"
cd "$work/outputs" || exit 1
"$batch" --trials 3 --summary "$work/plain.csv" >/dev/null 2>&1
summary_of_three=$(cat "$work/plain.csv")
mkfifo fifo.csv
timeout 20 cat fifo.csv >fifo.read &
reader=$!
ln -s linked.csv link.csv
echo old >private.csv
chmod 600 private.csv
chown nobody private.csv
echo old >shared.csv
ln shared.csv other-name.csv
# Null devices of the test's own, one under a picture's name, so that a faulty program can't
# replace the system's /dev/null; two names of one device are no clash.
mknod null.csv c 1 3
ln null.csv nul.png
"$batch" --trials 3 --summary fifo.csv >/dev/null 2>&1 || fail "outputs: FIFO: status $?"
wait "$reader"
for output in "--summary null.csv --chart nul.png" "--summary link.csv" "--summary private.csv" \
    "--summary shared.csv"; do
    # shellcheck disable=SC2086 # the options' words
    "$batch" --trials 3 $output >/dev/null 2>&1 || fail "outputs: $output: status $?"
done
[ -p fifo.csv ] || fail "outputs: the FIFO was replaced"
expect_file "outputs: FIFO" fifo.read "$summary_of_three"
[ -c null.csv ] && [ -c nul.png ] || fail "outputs: a device is no longer one"
[ -L link.csv ] || fail "outputs: the link was replaced"
expect_file "outputs: link" linked.csv "$summary_of_three"
[ "$(stat -c %a:%U private.csv)" = 600:nobody ] \
    || fail "outputs: mode and owner $(stat -c %a:%U private.csv), not 600:nobody"
expect_file "outputs: hard link" other-name.csv "$summary_of_three"
[ "$(stat -c %h shared.csv)" = 2 ] || fail "outputs: the hard link was broken"
[ -z "$(ls -A | grep -v -x -e fifo.csv -e fifo.read -e link.csv -e linked.csv -e private.csv \
    -e shared.csv -e other-name.csv -e null.csv -e nul.png)" ] || fail "outputs: left $(ls -A)"
# A new file takes the mode that the umask leaves of 666, as the shell's > gives it.
for mask in 022 077; do
    (umask "$mask" && "$batch" --trials 3 --summary "new-$mask.csv" >/dev/null 2>&1) \
        || fail "outputs: umask $mask: status $?"
    mode=$(printf '%o' $((0666 & ~0$mask)))
    [ "$(stat -c %a "new-$mask.csv")" = "$mode" ] \
        || fail "outputs: umask $mask: mode $(stat -c %a "new-$mask.csv"), not $mode"
done
# A relative link in a folder names a file in that folder, as the system reads it.
mkdir sub
ln -s target.csv sub/link.csv
"$batch" --trials 3 --summary sub/link.csv >/dev/null 2>&1 \
    || fail "outputs: sub/link.csv: status $?"
[ -L sub/link.csv ] || fail "outputs: the link in a folder was replaced"
expect_file "outputs: link in a folder" sub/target.csv "$summary_of_three"
[ "$(ls sub)" = "$(printf 'link.csv\ntarget.csv')" ] || fail "outputs: sub holds $(ls sub)"
# As a user who may not write it, in a folder where anyone may make and rename files.
mkdir open
chmod 777 open
echo theirs >open/theirs.csv
chmod 644 open/theirs.csv
LC_ALL=C setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" --trials 3 \
    --summary open/theirs.csv >"$work/theirs.csv" 2>"$work/theirs.err"
status=$?
expect_status theirs 1
[ -s "$work/theirs.csv" ] && fail "theirs: rows written before the refusal"
expect_file theirs open/theirs.csv theirs
[ "$(tail -n 1 "$work/theirs.err")" = "vornesa-batch: no se pudo escribir open/theirs.csv: Permission denied" ] \
    || fail "theirs: $(tail -n 1 "$work/theirs.err")"
[ "$(ls open)" = theirs.csv ] || fail "theirs: left $(ls open)"
# A file the user may write, in a folder where they may make no file: written in place, as ">"
# writes it; a new file there is refused.
mkdir closed
echo old >closed/writable.csv
chmod 666 closed/writable.csv
chmod 555 closed
as_nobody() {
    LC_ALL=C setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" "$@"
}
as_nobody --trials 3 --summary closed/writable.csv >/dev/null 2>"$work/closed.err" \
    || fail "closed: status $?: $(tail -n 1 "$work/closed.err")"
expect_file closed closed/writable.csv "$summary_of_three"
[ "$(stat -c %a:%U closed/writable.csv)" = 666:root ] \
    || fail "closed: mode and owner $(stat -c %a:%U closed/writable.csv), not 666:root"
as_nobody --trials 3 --summary closed/new.csv >"$work/closed.csv" 2>"$work/closed.err"
status=$?
expect_status "closed, new file" 1
[ -s "$work/closed.csv" ] && fail "closed, new file: rows written before the refusal"
[ "$(tail -n 1 "$work/closed.err")" = "vornesa-batch: no se pudo escribir closed/new.csv: Permission denied" ] \
    || fail "closed, new file: $(tail -n 1 "$work/closed.err")"
[ "$(ls closed)" = writable.csv ] || fail "closed: holds $(ls closed)"
# Names as long as a folder takes (255 bytes; 250, of two-byte letters), whose temporary names
# are longer, written whole; one byte more is refused, as ">" refuses it.
mkdir long
long=long/$(printf 'a%.0s' $(seq 251)).csv
wide=long/$(printf '\303\261%.0s' $(seq 123)).csv
"$batch" --trials 3 --summary "$long" >/dev/null 2>"$work/long.err" \
    || fail "long name: status $?: $(tail -n 1 "$work/long.err")"
expect_file "long name" "$long" "$summary_of_three"
"$batch" --trials 3 --summary "$wide" --chart "${wide%.csv}.png" >/dev/null 2>"$work/long.err" \
    || fail "long name of two-byte letters: status $?: $(tail -n 1 "$work/long.err")"
expect_file "long name of two-byte letters" "$wide" "$summary_of_three"
[ "$(head -c 4 "${wide%.csv}.png" | tail -c 3)" = PNG ] || fail "long name: no chart"
# Refused before any trial, its rows not written.
LC_ALL=C "$batch" --trials 3 --summary "${long/long\//long/x}" >"$work/long.csv" 2>"$work/long.err"
status=$?
expect_status "too long a name" 1
[ "$(cat "$work/long.err")" = "vornesa-batch: no se pudo escribir ${long/long\//long/x}: File name too long" ] \
    || fail "too long a name: $(cat "$work/long.err")"
[ -s "$work/long.csv" ] && fail "too long a name: rows written"
# A sweep's pictures take "-N" after the name: one that fits alone is refused with its count's.
picture=long/$(printf 'p%.0s' $(seq 250)).png
LC_ALL=C "$batch" --points 5,6 --trials 3 --chart "$picture" >"$work/long.csv" 2>"$work/long.err"
status=$?
expect_status "too long a sweep's picture" 1
[ "$(cat "$work/long.err")" = "vornesa-batch: no se pudo escribir ${picture%.png}-5.png: File name too long" ] \
    || fail "too long a sweep's picture: $(cat "$work/long.err")"
[ -s "$work/long.csv" ] && fail "too long a sweep's picture: rows written"
# So are a merged sweep's, which only its chunks tell.
"$batch" --points 5,6 --trials 3 >"$work/sweep.csv" 2>/dev/null
LC_ALL=C "$batch" --merge "$work/sweep.csv" --chart "$picture" >"$work/long.csv" 2>"$work/long.err"
status=$?
expect_status "too long a merged sweep's picture" 1
[ "$(cat "$work/long.err")" = "vornesa-batch: no se pudo escribir ${picture%.png}-5.png: File name too long" ] \
    || fail "too long a merged sweep's picture: $(cat "$work/long.err")"
[ -s "$work/long.csv" ] && fail "too long a merged sweep's picture: rows written"
[ "$(ls long | wc -l)" = 3 ] || fail "long names: long/ holds $(ls long | wc -l) files, not 3"
# A folder is no file to write.
LC_ALL=C "$batch" --trials 3 --summary long >"$work/folder.csv" 2>"$work/folder.err"
status=$?
expect_status "a folder" 1
[ "$(cat "$work/folder.err")" = "vornesa-batch: no se pudo escribir long: Is a directory" ] \
    || fail "a folder: $(cat "$work/folder.err")"
[ -s "$work/folder.csv" ] && fail "a folder: rows written"
cd - >/dev/null || exit 1

# Outputs that would overwrite each other, an input, standard output or standard error are refused
# before any trial, status 2, and nothing is touched; a device takes anything.
echo kept >"$work/kept.csv"
"$batch" --trials 2 >"$work/m1.csv" 2>/dev/null
cp "$work/m1.csv" "$work/m1.saved"
# Links to files that don't exist yet, by a whole name and by one relative to the link's folder.
ln -s "$work/real.png" "$work/dangling.png"
ln -s real-beside.png "$work/beside.png"
while IFS='|' read -r arguments reason; do
    eval "\"\$batch\" $arguments" 2>"$work/clash.err"
    status=$?
    expect_status "clash $arguments" 2
    [ "$(cat "$work/clash.err")" = "vornesa-batch: ${reason//WORK/$work}" ] \
        || fail "clash $arguments: $(cat "$work/clash.err")"
done <<'END'
--trials 3 --summary "$work/kept.csv" >"$work/kept.csv"|--summary WORK/kept.csv escribiría en el mismo archivo que la salida estándar
--trials 3 --summary "$work/clash.err"|--summary WORK/clash.err escribiría en el mismo archivo que la salida de errores
--trials 3 --summary "$work/same.png" --chart "$work/./same.png" >/dev/null|--chart WORK/./same.png escribiría en el mismo archivo que --summary WORK/same.png
--points 5,6 --chart "$work/st.png" --plot "$work/st-6.png" >/dev/null|--plot WORK/st-6.png escribiría en el mismo archivo que --chart WORK/st-6.png
--points 5,6 --chart "$work/st.png" --histogram "$work/st.png" >/dev/null|--histogram WORK/st-5.png escribiría en el mismo archivo que --chart WORK/st-5.png
--merge "$work/m1.csv" --summary "$work/m1.csv" >/dev/null|--summary WORK/m1.csv escribiría en el mismo archivo que --merge WORK/m1.csv
--points 5,6 --trials 2 --summary "$work/s.csv" >"$work/s-beta.csv"|--summary WORK/s-beta.csv escribiría en el mismo archivo que la salida estándar
--merge "$work/m1.csv" --summary "$work/s.csv" >"$work/s-beta.csv"|--summary WORK/s-beta.csv escribiría en el mismo archivo que la salida estándar
--trials 3 --chart "$work/dangling.png" --histogram "$work/real.png" >/dev/null|--histogram WORK/real.png escribiría en el mismo archivo que --chart WORK/dangling.png
--trials 3 --chart "$work/real-beside.png" --histogram "$work/beside.png" >/dev/null|--histogram WORK/beside.png escribiría en el mismo archivo que --chart WORK/real-beside.png
END
[ ! -e "$work/real.png" ] && [ ! -e "$work/real-beside.png" ] || fail "clash: a link's target was written"
cmp -s "$work/m1.csv" "$work/m1.saved" || fail "clash: the merge's input was touched"
"$batch" --trials 3 --summary "$work/outputs/null.csv" --chart "$work/outputs/../st.png" \
    >"$work/outputs/nul.png" 2>&1
status=$?
expect_status "no clash" 0

# Wrong usage: a one-line reason and where to read more, status 2, nothing on standard output.
run unknown --colour red
expect_status unknown 2
[ "$(head -n 1 "$work/unknown.err")" = "vornesa-batch: opción desconocida: --colour" ] \
    || fail "unknown: reason"
[ "$(sed -n 2p "$work/unknown.err")" = "Pruebe 'vornesa-batch --help' para más información." ] \
    || fail "unknown: no hint"
[ "$(wc -l <"$work/unknown.err")" -eq 2 ] || fail "unknown: more than the reason and the hint"
[ -s "$work/unknown.out" ] && fail "unknown: printed on standard output"

run nothreads --threads 0
expect_status nothreads 2

run missing --trials
expect_status missing 2
[ "$(head -n 1 "$work/missing.err")" = "vornesa-batch: falta el valor de --trials" ] \
    || fail "missing: reason"

# The help fits a terminal of 80 columns, and its paragraph on how files are written names every
# option that writes one: each that takes a file, but the two that read one.
run help --help
expect_status help 0
grep -q '^Uso: vornesa-batch' "$work/help.out" || fail "help: no usage"
while IFS= read -r line; do
    [ "$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m)" -le 80 ] || fail "help: over 80 columns: $line"
done <"$work/help.out"
files_paragraph=" $(sed -n '/^Los archivos de /,/^$/p' "$work/help.out" | tr '\n' ' ')"
writers=$(grep -oE '^  --[a-z-]+ +F' "$work/help.out" | awk '{ print $1 }' \
    | grep -vx -e --points-file -e --merge)
[ "$(wc -w <<<"$writers")" -ge 5 ] || fail "help: only these options write a file: $writers"
for option in $writers; do
    grep -qE -- "[ (]$option[ ,)]" <<<"$files_paragraph" \
        || fail "help: the paragraph on how files are written leaves out $option"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "batch command line: all passed"
