#!/usr/bin/env bash
# Opening and painting a 1 GiB text against 1 MiB, the idle-time line count
# against wc -l on the same file in the same run (and wrapped, in MiB/s), and the latency of a key
# typed in the middle of a 100 MiB text after 10,000 edits.
set -euo pipefail
bin="$BUILD/bench/viewer/bench_viewer"

python3 - "$WORK/chunk.htm" <<'PY'
import random, sys
random.seed(5)
words = "the site page link image table form list item text editor file project upload".split()
out, size = [], 0
while size < 1 << 20:
    k = random.random()
    if k < 0.3:
        line = '<p>' + ' '.join(random.choice(words) for _ in range(random.randint(5, 40))) + '</p>'
    elif k < 0.5:
        line = '<a href="page%d.htm">%s</a>' % (random.randint(1, 999), random.choice(words))
    else:
        line = '<div class="%s">%s</div>' % (random.choice(words), random.choice(words))
    out.append(line)
    size += len(line) + 2
sys.stdout = open(sys.argv[1], "w", newline="\r\n")
print("\n".join(out))
PY
big="$WORK/big.htm"
for _ in $(seq 1024); do cat "$WORK/chunk.htm"; done > "$big"
head -c $((1024 * 1024)) "$big" > "$WORK/small.htm"
head -c $((100 * 1024 * 1024)) "$big" > "$WORK/mid.htm"
cat "$big" > /dev/null

ratio() { python3 -c "import sys; print('%.3f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }

big_us=$("$bin" open "$big")
small_us=$("$bin" open "$WORK/small.htm")
echo "viewer.open_1GiB_over_1MiB: $(ratio "$big_us" "$small_us")"

# Best of three for wc and for the counter alike: the machine is shared.
bytes=$(stat -c %s "$big")
best() { python3 -c "import sys; print(min(float(x) for x in sys.argv[1:]))" "$@"; }
wc_runs=() count_runs=() wrapped_runs=()
for _ in 1 2 3; do
  t0=$(date +%s.%N); wc -l "$big" > /dev/null; t1=$(date +%s.%N)
  wc_runs+=("$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$t0" "$t1")")
  read -r s _ < <("$bin" count "$big"); count_runs+=("$s")
  read -r s _ < <("$bin" countwrapped "$big"); wrapped_runs+=("$s")
done
wc_s=$(best "${wc_runs[@]}")
count_s=$(best "${count_runs[@]}")
wrapped_s=$(best "${wrapped_runs[@]}")
echo "viewer.count_over_wc: $(python3 -c "import sys; print('%.3f' % (float(sys.argv[2]) / float(sys.argv[1])))" "$count_s" "$wc_s")"
echo "viewer.count_wrapped_MiB_per_s: $(python3 -c "import sys; print('%.0f' % (float(sys.argv[1]) / 1048576 / float(sys.argv[2])))" "$bytes" "$wrapped_s")"

echo "viewer.type_latency_us: $("$bin" type "$WORK/mid.htm")"
