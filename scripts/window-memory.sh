#!/usr/bin/env bash
# The window's memory as a player meets it: the release build's `pasture` in a real window on a
# virtual display (Xvfb) at 1080 x 1920, on a full board (25 animals of levels 1 to 25, prepared
# headlessly through the driver), the shop and the exchange screen (both of its entrances) opened
# and closed by clicks. Prints VmHWM and VmRSS from /proc after each step, then the game's own
# figures by part (`--memory-report`: atlases, gift pictures, text, coloured copies, scaled copies,
# the window surface; in memory and in the renderer, now, at each part's peak and at the peak of
# their sum).
#
# A measurement, not a test: it needs Xvfb (scripts/install-deps.sh brings it) and xdotool to click
# the window, which install-deps does not install (apt-get install xdotool); without either it says
# so and exits 0. Usage: scripts/window-memory.sh [PASTURE_BINARY] (default build/release/bin/pasture).
# WINDOW_MEMORY_KEEP=DIR keeps the data folder and logs in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/bin/pasture}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "window-memory: $tool is not installed; skipping (apt-get install ${tool,,} to measure)"
    exit 0
  fi
done
[ -x "$bin" ] || { echo "window-memory: no $bin (make build first)" >&2; exit 1; }

work=${WINDOW_MEMORY_KEEP:-$(mktemp -d)}
mkdir -p "$work"
data="$work/data"
rm -rf "$data"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -z "${WINDOW_MEMORY_KEEP:-}" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

# A returning player's folder: the first launch chooses the three partner games (their packs
# download), then a full board of distinct levels (nothing merges while the window is measured),
# both tutorials done, the novice pack taken.
{
  printf '%s\n' 'wait-for BeGameStarDialog 120' 'wait 1' 'tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3' \
    'tap BeGameStarDialog:Panel/Bg/SubmitBt' 'tap BeGameStarDialog:Panel/NoBt' 'wait-for Game 120' 'wait 2'
  for kv in PassGroundCount=25 IsInit=1 IsGetNoviceGiftPack=1 Guide_GameGift=1 Guide_PlayerGame=1 PassLevel=26 \
    Time_AutoMerge=0; do
    echo "prefs-set ${kv%%=*} ${kv#*=}"
  done
  for level in $(seq 1 50); do echo "prefs-set IsFirstMerge$level 1"; done
  for i in $(seq 0 24); do
    echo "prefs-set Ground_UnitType$i 1"
    echo "prefs-set Ground_AnimlLevel$i $((i + 1))"
  done
  printf '%s\n' restart 'wait-for Game 120' 'wait 3' state
} >"$work/prepare.cmds"
PASTURE_LOG=off "$bin" --headless --script "$work/prepare.cmds" --data "$data" >"$work/prepare.out" 2>&1 || {
  echo "window-memory: preparing the data folder failed (see $work/prepare.out)" >&2
  exit 1
}
animals=$(tail -1 "$work/prepare.out" | grep -o '"type":1' | wc -l)
echo "prepared board: $animals animals"

# A display of its own: Xvfb picks a free number and writes it to the descriptor it is given.
exec 3< <(Xvfb -displayfd 1 -screen 0 1080x1920x24 -nolisten tcp 2>"$work/xvfb.log" & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display <&3 || true
[ -n "$display" ] || { echo "window-memory: Xvfb did not start (see $work/xvfb.log)" >&2; exit 1; }
export DISPLAY=":$display"

PASTURE_LOG=info "$bin" --data "$data" --size 1080x1920 --memory-report >"$work/game.out" 2>"$work/game.log" &
game_pid=$!

status() { awk -v k="$1" '$1 == k":" {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status"; }
# Each step: the process's figures, then the game's pictures by part as they stand (the report the
# game prints on SIGUSR1: the first figure of each part's line, in MB).
sample() {
  printf '%-26s VmRSS %6s  VmHWM %6s' "$1" "$(status VmRSS)" "$(status VmHWM)"
  local before
  before=$(grep -c '^memory (MB)' "$work/game.log" || true)
  kill -USR1 "$game_pid"
  for _ in $(seq 1 20); do
    [ "$(grep -c '^memory (MB)' "$work/game.log" || true)" -gt "$before" ] && break
    sleep 0.1
  done
  awk '/^memory \(MB\)/ {block = ""; on = 1; next} on && /^pictures in all/ {on = 0; last = block} on {
      line = $0; name = substr(line, 1, 16); sub(/ +$/, "", name); split(substr(line, 17), f, " "); block = block sprintf(" | %s %s", name, f[1])}
    END {print last}' "$work/game.log"
}
for _ in $(seq 1 120); do
  grep -q "first frame of scene 'Game'" "$work/game.log" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || { echo "window-memory: the game ended early (see $work/game.log)" >&2; exit 1; }
  sleep 0.5
done
grep -q "first frame of scene 'Game'" "$work/game.log" || { echo "window-memory: no board within a minute" >&2; exit 1; }
window=$(xdotool search --sync --pid "$game_pid" | head -1)
sleep 3
sample "board"
# Points are the window's pixels (1080 x 1920, origin top-left), as `dump MainUI` gives them.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
back() { xdotool key --window "$window" Escape; }
click 120 1719 && sleep 3 && sample "shop open"
# Down the shop's list and back, so its rows of every level have shown.
for _ in 1 2 3; do
  xdotool mousemove --window "$window" 540 1400 mousedown 1 mousemove --window "$window" 540 900 \
    mousemove --window "$window" 540 500 mouseup 1
  sleep 1
done
sample "shop scrolled"
back && sleep 2 && sample "shop closed"
click 282 353 && sleep 3 && sample "exchange (redeem) open"
back && sleep 2 && sample "exchange closed"
click 782 345 && sleep 3 && sample "exchange (withdraw) open"
back && sleep 2 && sample "exchange closed"
sleep 3 && sample "board again"
echo "(VmRSS, VmHWM in MB; parts in MB, memory and renderer together)"
echo "views shown: $(grep -o 'ent=[A-Za-z]*View\|ent=ShopUI' "$work/game.log" | sort | uniq -c | tr '\n' ' ')"
# Where the resident pages are: anonymous memory (the heap, SDL's surfaces, the window's shared
# surface) against pages of files (code and data of the libraries, fonts), the largest of them named.
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = ($6 == "" ? "[anonymous]" : $6)} /^Rss:/ {rss[name] += $2}
  END {for (n in rss) printf "%d %s\n", rss[n], n}' "/proc/$game_pid/smaps" | sort -rn >"$work/resident"
awk '{if ($2 ~ /^\//) file += $1; else anon += $1} END {printf "resident: anonymous %.1f MB, files %.1f MB; largest:", anon / 1024, file / 1024}' "$work/resident"
head -6 "$work/resident" | awk '{n = split($2, p, "/"); printf " %s %.1f", p[n], $1 / 1024}'
echo
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
echo
awk '/^memory \(MB\)/ {block = ""} {block = block $0 "\n"} /^process / {last = block} END {printf "%s", last}' "$work/game.log"
