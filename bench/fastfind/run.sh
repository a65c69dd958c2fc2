#!/usr/bin/env bash
# On-disk find and replace against grep and sed, run on the same inputs in
# the same run. Prints:
#   fastfind.find_over_grep    bytes/s of Find for an absent string in a
#                              1 GiB file over those of grep -F -c
#   fastfind.replace_over_sed  files/s of Open/Find/ReplaceAll/Save over
#                              10,000 small HTML files (1,000 with hits) over
#                              those of grep -lF | xargs sed -i on a copy
# Each timing is the best of three. Outputs are compared byte for byte.
set -euo pipefail
: "${BUILD:?}" "${WORK:?}"
bench=$BUILD/bench/fastfind/bench_fastfind
export LC_ALL=C

now() { date +%s%N; }
best() { # best of three runs of "$@", in nanoseconds
    local b=0 t0 t1 i
    for i in 1 2 3; do
        t0=$(now); "$@" >/dev/null; t1=$(now)
        if [ "$b" -eq 0 ] || [ $((t1 - t0)) -lt "$b" ]; then b=$((t1 - t0)); fi
    done
    echo "$b"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }

python3 "$(dirname "$0")/make_inputs.py" "$WORK"

# Find: an absent string, so every byte is searched.
absent=velanu-absent-needle
grep_find() { grep -F -c "$absent" "$WORK/big.htm" || true; }
ours_find() { "$bench" find "$WORK/big.htm" "$absent"; }
[ "$(ours_find)" = -1 ] || { echo "fastfind: the absent string was found" >&2; exit 1; }
t_grep=$(best grep_find)
t_ours=$(best ours_find)
echo "fastfind.find_over_grep: $(ratio "$t_grep" "$t_ours")"
rm -f "$WORK/big.htm"

# Replace in many files, each run on a fresh copy.
old=velanu-old-term new=velanu-new-term
run_sed() {
    (cd "$WORK/sed" && grep -rlF "$old" . | xargs -r sed -i "s/$old/$new/g")
}
run_ours() {
    (cd "$WORK/ours" && find . -type f | sort > ../list && "$bench" replace "$old" "$new" ../list)
}
b_sed=0 b_ours=0
for i in 1 2 3; do
    for who in sed ours; do
        rm -rf "$WORK/$who"; cp -r "$WORK/site" "$WORK/$who"; sync
        t0=$(now); "run_$who" >/dev/null; t1=$(now)
        eval "b=\$b_$who"
        if [ "$b" -eq 0 ] || [ $((t1 - t0)) -lt "$b" ]; then eval "b_$who=$((t1 - t0))"; fi
    done
done
diff -r -x '*.bak' "$WORK/sed" "$WORK/ours" >/dev/null || { echo "fastfind: outputs differ from sed" >&2; exit 1; }
n_bak=$(find "$WORK/ours" -name '*.bak' | wc -l)
[ "$n_bak" -eq 1000 ] || { echo "fastfind: $n_bak backups, expected 1000" >&2; exit 1; }
echo "fastfind.replace_over_sed: $(ratio "$b_sed" "$b_ours")"
rm -rf "$WORK/site" "$WORK/sed" "$WORK/ours"
