#!/usr/bin/env bash
# Opening, scanning, searching and laying out a 1 GiB HTML text, against wc
# and grep on the same file in the same run; undo of one large group.
set -euo pipefail
bin="$BUILD/bench/layout/bench_layout"

# About 1 MiB of HTML, repeated to 1 GiB; a marker just before the end.
python3 - "$WORK/chunk.htm" <<'PY'
import random, sys
random.seed(3)
words = "the site page link image table form list item text editor file project upload".split()
out = []
size = 0
while size < 1 << 20:
    kind = random.random()
    if kind < 0.2:
        line = '<a href="page%d.htm">%s</a>' % (random.randint(1, 999), random.choice(words))
    elif kind < 0.5:
        line = '<p>' + ' '.join(random.choice(words) for _ in range(random.randint(5, 60))) + '</p>'
    elif kind < 0.6:
        line = '\t<td>%s</td>' % random.choice(words)
    else:
        line = '<div class="%s">%s</div>' % (random.choice(words), random.choice(words))
    out.append(line)
    size += len(line) + 1
sys.stdout = open(sys.argv[1], "w")
print("\n".join(out))
PY
big="$WORK/big.htm"
for _ in $(seq 1023); do cat "$WORK/chunk.htm"; done > "$big"
printf '<p>velanu-needle-near-end</p>\n' >> "$big"
cat "$WORK/chunk.htm" >> "$big"
head -c $((1024 * 1024)) "$big" > "$WORK/small.htm"
head -c $((100 * 1024 * 1024)) "$big" > "$WORK/layout.htm"
cat "$big" > /dev/null

now() { date +%s.%N; }
elapsed() { python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$1" "$2"; }
ratio() { python3 -c "import sys; print('%.3f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }

big_us=$("$bin" open "$big")
small_us=$("$bin" open "$WORK/small.htm")
echo "textstore.open_1GiB_over_1MiB: $(ratio "$big_us" "$small_us")"
echo "textstore.open_1GiB_peak_MiB: $("$bin" openrss "$big")"

# Each peer and each of ours is timed three times and the best kept: the
# machine is shared, and one slow run says nothing about either side.
best_of() { # prints the best elapsed seconds of three runs of "$@"
  local b="" t0 t1 e
  for _ in 1 2 3; do
    t0=$(now); "$@" > /dev/null || true; t1=$(now)
    e=$(elapsed "$t0" "$t1")
    b=$(python3 -c "import sys; a=sys.argv[1]; print(sys.argv[2] if not a else min(float(a), float(sys.argv[2])))" "$b" "$e")
  done
  echo "$b"
}
ours_best() { # the best of the seconds our benchmark prints first
  local b="" s _r
  for _ in 1 2 3; do
    read -r s _r < <("$@")
    b=$(python3 -c "import sys; a=sys.argv[1]; print(sys.argv[2] if not a else min(float(a), float(sys.argv[2])))" "$b" "$s")
  done
  echo "$b"
}

wc_s=$(best_of wc -l "$big")
scan_s=$(ours_best "$bin" scan "$big")
echo "textstore.scan_over_wc: $(ratio "$wc_s" "$scan_s")"

grep_absent=$(best_of grep -F -c "zqxv-absent-velanu" "$big")
absent_s=$(ours_best "$bin" search "$big" "zqxv-absent-velanu")
echo "search.absent_over_grep: $(ratio "$grep_absent" "$absent_s")"

grep_near=$(best_of grep -F -c "velanu-needle-near-end" "$big")
read -r _ near_pos < <("$bin" search "$big" "velanu-needle-near-end")
[ "$near_pos" -ge 0 ] || { echo "search: needle not found" >&2; exit 1; }
near_s=$(ours_best "$bin" search "$big" "velanu-needle-near-end")
echo "search.near_end_over_grep: $(ratio "$grep_near" "$near_s")"

while read -r mode mibs _lines allocs; do
  echo "layout.${mode}_MiB_per_s: $mibs"
  echo "layout.${mode}_allocations: $allocs"
done < <("$bin" layout "$WORK/layout.htm")

read -r undo_ms _ < <("$bin" undo)
echo "textstore.undo_group_10000_ms: $undo_ms"
