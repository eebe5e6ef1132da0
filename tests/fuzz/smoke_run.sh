#!/usr/bin/env bash
# A short run of one harness: every committed input first, then a few seconds of
# fuzzing from them. What it finds goes to a fresh work directory of the build,
# never into the committed corpora.
# Usage: smoke_run.sh HARNESS WORK_DIRECTORY INPUT_DIRECTORY...
set -euo pipefail
harness="$1"
work="$2"
shift 2
rm -rf "$work"
mkdir -p "$work/found"
exec "$harness" -max_total_time="${PICTRA_FUZZ_SECONDS:-2}" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=3 \
  -artifact_prefix="$work/" "$work/found" "$@"
