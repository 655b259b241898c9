#!/usr/bin/env bash
# The four start-up and CPU goals of the client as ratios to the floors measured in the same
# run, by the shared harness kept beside the project (peers.sh and project-play.sh):
#  - start-up to the first window against a bare Qt window (goal: at most 1.6 ×);
#  - resident memory 5 s after it, against the same (goal: at most 1.5 ×);
#  - CPU logged in and idle, the marquee scrolling (goal: at most 0.5 % of a core), beside a
#    bare Qt window scrolling a status pane the same way;
#  - CPU playing with the mini lyrics window open, against bare libmpv playing the same song
#    (goal: at most 1 point more).
# Absolute figures are noisy on a shared machine: read the ratios, and the load average printed
# with them.
#
# usage: bench/ratios/ratios.sh BUILD_DIR [PLAY_RUNS] [PLAY_WINDOW_S]
#   TB_HARNESS   the harness folder (default: ../shared/bench beside the checkout)
#   TB_NO_INSTALL=1 (default) keeps peers.sh from installing the peer players
# Writes only where the harness does (/tmp/tb-bench, /tmp/tb-play); ends only what it starts.
set -u
BUILD=$(cd "${1:?usage: ratios.sh BUILD_DIR [PLAY_RUNS] [PLAY_WINDOW_S]}" && pwd)
RUNS=${2:-3}; WIN=${3:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
HARNESS=${TB_HARNESS:-$root/../shared/bench}
[ -f "$HARNESS/peers.sh" ] && [ -f "$HARNESS/project-play.sh" ] || { echo "no harness in $HARNESS (set TB_HARNESS)"; exit 1; }
OUT=/tmp/tb-ratios; mkdir -p "$OUT"

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load before start-up: $(load)"
TB_NO_INSTALL=${TB_NO_INSTALL:-1} TB_ONLY=startup TB_PROJECT_CMD="$BUILD/AppDir/Tonebrook" \
    bash "$HARNESS/peers.sh" >"$OUT/startup.md" 2>"$OUT/startup.log"
echo "load before CPU: $(load)"
bash "$HARNESS/project-play.sh" "$BUILD" "$RUNS" "$WIN" >"$OUT/play.md" 2>&1
echo "load after: $(load)"

# The value column of the harness's table row whose first two cells match.
cell() { awk -F'|' -v m="$1" -v t="$2" '$2 ~ m && $3 ~ t {gsub(/ /, "", $4); print $4; exit}' "$3"; }
play() { awk -F'|' -v m="$1" '$2 ~ m {gsub(/ /, "", $3); print $3; exit}' "$OUT/play.md"; }
qs=$(cell "start-up to first window" qtfloor "$OUT/startup.md"); ps=$(cell "start-up to first window" project "$OUT/startup.md")
qm=$(cell "RSS 5 s" qtfloor "$OUT/startup.md"); pm=$(cell "RSS 5 s" project "$OUT/startup.md")
f=$(play "floor"); b=$(play "bare libmpv"); i=$(play "idle"); p=$(play "playing")
awk -v qs="$qs" -v ps="$ps" -v qm="$qm" -v pm="$pm" -v f="$f" -v b="$b" -v i="$i" -v p="$p" 'BEGIN {
    print ""
    print "| goal | floor, same run | client | ratio | goal |"
    print "|---|---|---|---|---|"
    printf "| start-up to the first window | bare Qt %s ms | %s ms | %.2f x | <= 1.6 x |\n", qs, ps, ps / qs
    printf "| resident 5 s after it | bare Qt %s MiB | %s MiB | %.2f x | <= 1.5 x |\n", qm, pm, pm / qm
    printf "| CPU idle, marquee scrolling | bare Qt marquee %s %% | %s %% | %.2f x | <= 0.5 %% |\n", f, i, i / f
    printf "| CPU playing, lyrics window open | bare libmpv %s %% | %s %% | %+.2f points | <= +1 point |\n", b, p, p - b
}'
echo
echo "Harness tables: $OUT/startup.md, $OUT/play.md"
