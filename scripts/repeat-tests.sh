#!/usr/bin/env bash
# scripts/repeat-tests.sh [IDLE_RUNS [LOADED_RUNS]]: what ./test.sh runs, again and again, to find tests
# that pass or fail by the machine's speed. Builds both builds as ./test.sh does, then runs the whole
# suite of each build IDLE_RUNS times (default 5) on the machine as it is and LOADED_RUNS times (default
# 3) with the machine loaded to twice its cores: by stress-ng --cpu 2xCORES beside ctest (installed when
# missing), or with LOAD=ctest by ctest itself at twice the parallel level. Prints passed/total, the
# failures and the wall time of every run and a summary; the ctest logs stay in a folder it names.
# TESTS="-L e2e" (any ctest selection: -R REGEX, -L LABEL) runs only those tests, here the device
# tests. Under taskset the machine is the cores it allows: `taskset -c 0,1 scripts/repeat-tests.sh`.
# Not part of CI.
set -uo pipefail
cd "$(dirname "$0")/.."
idle=${1:-5}
loaded=${2:-3}
load=${LOAD:-stress}
builds=${BUILDS:-"build build-asan"}
read -ra selection <<<"${TESTS:-}"
cores=$(nproc)
logs=$(mktemp -d -t repeat-tests-XXXXXX)

scripts/deps.sh || exit 1
for dir in $builds; do
    extra=()
    [ "$dir" = build-asan ] && extra=(-DHANDSET_SANITIZE=ON)
    scripts/build.sh "$dir" "${extra[@]}" || exit 1
done
if [ "$loaded" -gt 0 ] && [ "$load" = stress ] && ! command -v stress-ng >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq stress-ng ||
        { echo "repeat-tests: no stress-ng; run with LOAD=ctest" >&2; exit 1; }
fi

stressor=""
stop_load() {
    if [ -n "$stressor" ]; then
        kill "$stressor" 2>/dev/null
        wait "$stressor" 2>/dev/null
        stressor=""
    fi
}
trap stop_load EXIT

# run LABEL DIR PARALLEL: one ctest run of a build; prints its line and adds to the summary.
declare -A runs clean
summary=""
run() {
    local label=$1 dir=$2 parallel=$3
    local log="$logs/$label-$dir.log" start end
    start=$(date +%s)
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure --parallel "$parallel" --timeout 300 "${selection[@]}") >"$log" 2>&1
    end=$(date +%s)
    local total failed
    total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
    failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
    total=${total:-?}
    failed=${failed:-?}
    local passed="?"
    [ "$total" != "?" ] && [ "$failed" != "?" ] && passed=$((total - failed))
    printf '%-10s %-10s %s/%s passed in %d s\n' "$label" "$dir" "$passed" "$total" $((end - start))
    local names
    names=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\)$/\1/p')
    [ -n "$names" ] && sed 's/^/             failed: /' <<<"$names"
    runs[$dir]=$((${runs[$dir]:-0} + 1))
    [ "$failed" = 0 ] && clean[$dir]=$((${clean[$dir]:-0} + 1))
    [ -n "$names" ] && summary+="$(sed "s|^|$dir: |" <<<"$names")"$'\n'
}

for ((i = 1; i <= idle; ++i)); do
    for dir in $builds; do
        run "idle-$i" "$dir" "$cores"
    done
done
for ((i = 1; i <= loaded; ++i)); do
    for dir in $builds; do
        if [ "$load" = stress ]; then
            stress-ng --cpu $((2 * cores)) --quiet >/dev/null 2>&1 &
            stressor=$!
            run "loaded-$i" "$dir" "$cores"
            stop_load
        else
            run "loaded-$i" "$dir" $((2 * cores))
        fi
    done
done

echo
for dir in $builds; do
    echo "$dir: ${clean[$dir]:-0} of ${runs[$dir]:-0} runs passed every test"
done
if [ -n "$summary" ]; then
    echo "failures (test: times):"
    sort <<<"${summary%$'\n'}" | uniq -c | sort -rn | sed 's/^ *\([0-9]*\) \(.*\)$/  \2: \1/'
fi
echo "logs: $logs"
for dir in $builds; do
    [ "${clean[$dir]:-0}" = "${runs[$dir]:-0}" ] || exit 1
done
