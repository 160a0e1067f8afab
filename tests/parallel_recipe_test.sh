#!/usr/bin/env bash
# Runs the README's recipe for spreading a study over machines with GNU Parallel, as written but
# with its settings (the first line of the recipe) made for local job slots and a small study,
# and compares the merged chunks with one plain run of the same trials.
set -u
readme=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$bin:$PATH"

recipe=$(awk '/<!-- parallel recipe -->/ { inside = 1; next }
              inside && /^```/ { if (started) exit; started = 1; next }
              inside && started' "$readme")
settings=$(head -n 1 <<<"$recipe")
[ -n "$recipe" ] && [[ $settings == points=* ]] || {
    echo "FAIL: no recipe that starts with its settings in $readme"
    exit 1
}
cd "$work" || exit 1
{
    echo 'points=6 method=search trials=20 chunks=5 hosts=3/:'
    tail -n +2 <<<"$recipe"
} >recipe.sh
bash -e recipe.sh || {
    echo "FAIL: the recipe failed"
    exit 1
}
vornesa-batch --points 6 --method search --trials 100 --quiet >plain.csv 2>plain.err
cmp -s study.csv plain.csv || {
    echo "FAIL: the merged chunks differ from one run"
    diff plain.csv study.csv | head
    exit 1
}
[ "$(ls chunk-*.csv | wc -l)" -eq 5 ] || {
    echo "FAIL: not five chunks"
    exit 1
}
echo "GNU Parallel recipe: merged chunks equal one run"
