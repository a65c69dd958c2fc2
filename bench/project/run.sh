#!/usr/bin/env bash
# Project-wide Replace All and find over 10,000 HTML files of about 10 KiB
# (one in ten holds the word), through the frame's own walk, against
# grep -rlF | xargs sed -i and grep -rlF on a copy of the same tree in the
# same run. Both trees must end byte for byte the same, apart from our
# backups. Each side is timed three times on a fresh copy; the best counts.
#   project.replace_all_over_sed   sed's seconds over ours
#   project.find_all_over_grep     grep's seconds over ours (find only)
set -euo pipefail
: "${BUILD:?}" "${WORK:?}"
bench=$BUILD/bench/project/bench_project
export LC_ALL=C
old=velanuoldword new=velanunewword

python3 "$(dirname "$0")/make_site.py" "$WORK/base" "$old"
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
fresh() { # a copy of the site for one side, with its own settings folder
    rm -rf "$WORK/$1"; mkdir -p "$WORK/$1"
    cp -r "$WORK/base/site" "$WORK/$1/site"
    mkdir -p "$WORK/$1/home"
    sed "s#$WORK/base/site#$WORK/$1/site#" "$WORK/base/home/VELANU.INI" > "$WORK/$1/home/VELANU.INI"
    cp "$WORK/base/home/P1.INI" "$WORK/$1/home/P1.INI"
    sync
}
ours() { # seconds the walk took, as the benchmark reports it
    VELANU_HOME="$WORK/ours/home" "$bench" "$@" 2>/dev/null | { read -r s _; echo "$s"; }
}

b_sed="" b_ours="" b_grep="" b_find=""
keep() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
# Both sides do the same on a fresh copy: find first, then replace.
for _ in 1 2 3; do
    fresh sed
    t0=$(now); (cd "$WORK/sed/site" && grep -rlF "$old" . > /dev/null); t1=$(now)
    b_grep=$(keep "$b_grep" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e9 }')")
    t0=$(now); (cd "$WORK/sed/site" && grep -rlF "$old" . | xargs -r sed -i "s/$old/$new/g"); t1=$(now)
    b_sed=$(keep "$b_sed" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e9 }')")
    fresh ours
    b_find=$(keep "$b_find" "$(ours find "$old")")
    b_ours=$(keep "$b_ours" "$(ours replace "$old" "$new")")
done
diff -r -x '*.bak' "$WORK/sed/site" "$WORK/ours/site" > /dev/null ||
    { echo "project: the trees differ after the replace" >&2; exit 1; }
n_bak=$(find "$WORK/ours/site" -name '*.bak' | wc -l)
[ "$n_bak" -eq 1000 ] || { echo "project: $n_bak backups, expected 1000" >&2; exit 1; }
echo "project.replace_all_over_sed: $(ratio "$b_sed" "$b_ours")"
echo "project.find_all_over_grep: $(ratio "$b_grep" "$b_find")"
rm -rf "$WORK/base" "$WORK/sed" "$WORK/ours"
