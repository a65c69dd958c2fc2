#!/usr/bin/env bash
# Piece chain over a 100 MiB file, and reuse of the added-text store.
set -euo pipefail
head -c $((100 * 1024 * 1024)) /dev/urandom > "$WORK/big.bin"
"$BUILD/bench/textstore/bench_textstore" "$WORK/big.bin"
