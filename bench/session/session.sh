#!/usr/bin/env bash
# The two client figures the shared harness does not print, in one run:
#  - CPU while the main window is hidden in the tray, logged in, nothing playing;
#  - resident memory after login with a 200-row page shown and one song playing.
# The client runs from a copy of BUILD/AppDir against its own demo service on a private
# Xvfb with trayer as the system tray; it logs in as demo/demo123 with 200 rows a page.
#
# usage: bench/session/session.sh BUILD_DIR [RUNS] [WINDOW_S]
# Writes only under /tmp/tb-session and ends only the processes it started.
set -u
BUILD=$(cd "$1" && pwd); RUNS=${2:-3}; WIN=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
OUT=/tmp/tb-session; rm -rf "$OUT"; mkdir -p "$OUT"
cc -O2 -o "$OUT/xclose" "$here/xclose.c" -lX11 || exit 1

n=93; while [ -e /tmp/.X11-unix/X$n ]; do n=$((n+1)); done
Xvfb :$n -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & XV=$!
export DISPLAY=:$n
"$BUILD/tonebrook-service" --port 0 >"$OUT/svc.log" 2>&1 & SVC=$!
cleanup() { for p in ${CL:-} ${TR:-} $SVC $XV; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 100); do grep -q listening "$OUT/svc.log" && break; sleep 0.1; done
port=$(sed -n 's#.*http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$OUT/svc.log" | head -1)
[ -n "$port" ] || { echo "demo service did not start"; exit 1; }
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge bottom --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 & TR=$!
sleep 1

cpu_ms() { awk '{print ($14+$15)*10}' "/proc/$1/stat" 2>/dev/null || echo nan; }
window() { local p=$1 c0 c1 t0 t1; c0=$(cpu_ms "$p"); t0=$(date +%s%N); sleep "$WIN"; c1=$(cpu_ms "$p"); t1=$(date +%s%N)
  awk -v a="$c0" -v b="$c1" -v s="$t0" -v e="$t1" 'BEGIN{printf "%.2f", (b-a)/((e-s)/1e6)*100}'; }
rss_mib() { awk '/^VmRSS:/{printf "%.1f", $2/1024}' "/proc/$1/status" 2>/dev/null || echo nan; }
median() { sort -g | awk '{a[NR]=$1} END{if(NR==0){print "nan"} else if(NR%2){print a[(NR+1)/2]} else {printf "%.2f\n",(a[NR/2]+a[NR/2+1])/2}}'; }
find_main() { xdotool search --onlyvisible --name '^Lyrafon$' 2>/dev/null | head -1; }

for r in $(seq "$RUNS"); do
  a=$(mktemp -d "$OUT/app.XXXX"); cp -a "$BUILD/AppDir/." "$a/"; mkdir -p "$a/dl"
  sed -i -E "s#http://(127\.0\.0\.1|localhost):[0-9]+#http://127.0.0.1:$port#g; s#Mydownload=\"[^\"]*\"#Mydownload=\"$a/dl\"#; s# N=\"[0-9]+\"# N=\"200\"#" "$a/Config.xml"
  HOME=$a XDG_RUNTIME_DIR=$a "$a/Tonebrook" >"$OUT/client-$r.log" 2>&1 & CL=$!
  d=; for _ in $(seq 100); do d=$(xdotool search --onlyvisible --name '^ Lyrafon用户登陆$' 2>/dev/null | head -1); [ -n "$d" ] && break; sleep 0.2; done
  [ -n "$d" ] || { echo "run $r: no login dialog"; exit 1; }
  sleep 1; xdotool windowactivate --sync "$d" 2>/dev/null; xdotool windowfocus --sync "$d" 2>/dev/null
  xdotool key ctrl+a; xdotool type --delay 30 demo; xdotool key Return
  xdotool key ctrl+a; xdotool type --delay 30 demo123; xdotool key Return
  sleep 6
  w=$(find_main)
  [ -n "$w" ] || { echo "run $r: no main window after login"; exit 1; }
  import -window root "$OUT/page-$r.png" 2>/dev/null
  echo "$(rss_mib $CL)" >>"$OUT/page-rss.txt"

  # Into the tray: the close button hides the window while the tray icon stays.
  "$OUT/xclose" "$w"; sleep 3
  [ -z "$(find_main)" ] || { echo "run $r: the main window did not hide"; exit 1; }
  echo "$(window $CL)" >>"$OUT/tray.txt"

  # A second start hands over to the running one, which shows its window again.
  HOME=$a XDG_RUNTIME_DIR=$a "$a/Tonebrook" >>"$OUT/client-$r.log" 2>&1
  for _ in $(seq 50); do w=$(find_main); [ -n "$w" ] && break; sleep 0.2; done
  [ -n "$w" ] || { echo "run $r: the window did not come back"; exit 1; }
  sleep 1
  xdotool mousemove --window "$w" 150 111 click --repeat 2 --delay 80 1; sleep 8
  import -window root "$OUT/playing-$r.png" 2>/dev/null
  echo "$(rss_mib $CL)" >>"$OUT/play-rss.txt"
  grep -c '/files/' "$OUT/svc.log" >"$OUT/files-requests-$r.txt"
  kill $CL 2>/dev/null; wait $CL 2>/dev/null; CL=
  sleep 1
done

t=$(median <"$OUT/tray.txt"); pr=$(median <"$OUT/page-rss.txt"); pl=$(median <"$OUT/play-rss.txt")
echo "| measure | value (median of $RUNS runs) |"
echo "|---|---|"
echo "| CPU, hidden in the tray, logged in, nothing playing (% of one core, ${WIN} s) | $t |"
echo "| resident memory, logged in, 200-row page shown (MiB) | $pr |"
echo "| resident memory, 200-row page and one song playing (MiB) | $pl |"
echo "raw: tray $(tr '\n' ' ' <"$OUT/tray.txt")| page $(tr '\n' ' ' <"$OUT/page-rss.txt")| playing $(tr '\n' ' ' <"$OUT/play-rss.txt")"
