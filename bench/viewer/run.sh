#!/usr/bin/env bash
# Opening and painting a 1 GiB text against 1 MiB, the idle-time line count
# against wc -l on the same file in the same run, and the latency of a key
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

bytes=$(stat -c %s "$big")
t0=$(date +%s.%N); wc -l "$big" > /dev/null; t1=$(date +%s.%N)
wc_s=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$t0" "$t1")
read -r count_s _ < <("$bin" count "$big")
echo "viewer.count_over_wc: $(python3 -c "import sys; b=float(sys.argv[1]); print('%.3f' % ((b/float(sys.argv[2])) / (b/float(sys.argv[3]))))" "$bytes" "$count_s" "$wc_s")"

echo "viewer.type_latency_us: $("$bin" type "$WORK/mid.htm")"
