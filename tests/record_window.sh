#!/bin/sh
# Plays the game in a real window on an X server (Xvfb) with real input events (xdotool),
# recorded with --record, then replays the recording headless: the replay must end on the
# same stack (the recording's own last line checks it) and write the same trace.
# Usage: tests/record_window.sh PAWFOLIO ASSETS WORKDIR   (run under xvfb-run)
set -u
bin=$1 assets=$2 d=$3
rm -rf "$d" && mkdir -p "$d/window" "$d/replay" || exit 1
fail() {
  echo "record_window: $*"
  [ -f "$d/played.scn" ] && { echo "--- the recording:"; cat "$d/played.scn"; }
  [ -f "$d/window.err" ] && { echo "--- the window's standard error:"; tail -20 "$d/window.err"; }
  [ -n "${pid:-}" ] && kill -TERM "$pid" 2>/dev/null
  exit 1
}

# The player's settings as an earlier run left them (sound off), so the recording presets them.
printf 'setting First_Time true\nsetting SoundOn false\nsetting MusicOn true\n' > "$d/presets.scn"
"$bin" --headless --data-dir "$d/window" --scenario "$d/presets.scn" >/dev/null 2>&1 || fail "cannot preset the settings"

# SIGTERM, not SIGINT, ends it: a background job of a script ignores SIGINT, and SDL leaves a
# signal that was ignored alone.
SDL_VIDEODRIVER=x11 SDL_VIDEO_X11_FORCE_EGL=1 "$bin" --assets "$assets" --data-dir "$d/window" --record "$d/played.scn" \
  --trace "$d/window.jsonl" >"$d/window.out" 2>"$d/window.err" &
pid=$!
win=$(timeout 60 xdotool search --sync --name '^Pawfolio$' | head -n 1)
[ -n "$win" ] || fail "no window"

# Waits (up to a minute) for the trace to show a scene being entered; the game runs at its own
# pace on a loaded machine, so the script follows the game, not the wall clock.
until_scene() {
  i=0
  until grep -q "\"type\":\"scene\".*\"name\":\"$1\"" "$d/window.jsonl" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 600 ] && fail "the window never showed $1"
    sleep 0.1
  done
}
# Clicks at a window pixel every second until the scene shows (the button may not be up yet).
click_until_scene() {
  i=0
  until grep -q "\"type\":\"scene\".*\"name\":\"$3\"" "$d/window.jsonl" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 60 ] && fail "clicking at $1 $2 never led to $3"
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 1
  done
}

until_scene Loading_Screen
# The loading screen's play button rises to (568, 100); the title's is at (618, 135). Window
# pixels of a 1136 x 640 window count y from the top.
click_until_scene 568 540 MainScreen
click_until_scene 618 505 LevelScreen
sleep 3
# A drag across the room, the app sent away and back, a tap, then the back key: a new title.
xdotool mousemove --window "$win" 700 340 mousedown 1 mousemove --window "$win" 650 335 \
  mousemove --window "$win" 600 330 mousemove --window "$win" 520 320 mouseup 1
sleep 0.5
xdotool windowunmap "$win"
sleep 0.5
xdotool windowmap "$win"
sleep 0.5
xdotool mousemove --window "$win" 300 340 click 1
sleep 0.5
n=$(grep -c '"name":"MainScreen"' "$d/window.jsonl")
xdotool key --window "$win" Escape
i=0
until [ "$(grep -c '"name":"MainScreen"' "$d/window.jsonl")" -gt "$n" ]; do
  i=$((i + 1))
  [ $i -gt 600 ] && fail "the back key in the room never led to a new title"
  sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid" || fail "the window exited with $?"
pid=

tail -n 1 "$d/played.scn" | grep -q '^expect stack ' || fail "the recording does not end with the stack"
grep -q '^background$' "$d/played.scn" && grep -q '^foreground$' "$d/played.scn" && grep -q '^key back$' "$d/played.scn" &&
  grep -q '^move 0 ' "$d/played.scn" && grep -q '^setting SoundOn false$' "$d/played.scn" ||
  fail "the recording misses what was played"

"$bin" --headless --assets "$assets" --data-dir "$d/replay" --trace "$d/replay.jsonl" --scenario "$d/played.scn" \
  >"$d/replay.out" 2>&1 || { cat "$d/replay.out"; fail "the replay does not end where the window did"; }

# The one difference that belongs to a replay: it presets the player's settings with `setting`
# lines, each traced as written and flushed, where the window only read the file. Those lead
# its trace; everything after them is the window's trace line for line.
presets=$(grep -c '^setting ' "$d/played.scn")
head -n $((presets * 2)) "$d/replay.jsonl" | grep -vq '"type":"\(setting\|flush\)"' && fail "the replay's trace does not begin with its presets"
tail -n +$((presets * 2 + 1)) "$d/replay.jsonl" > "$d/replay.played.jsonl"
[ "$(wc -l < "$d/window.jsonl")" -gt 30 ] || fail "the window's trace is too short to show anything"
if ! cmp -s "$d/window.jsonl" "$d/replay.played.jsonl"; then
  diff "$d/window.jsonl" "$d/replay.played.jsonl" | head -20
  fail "the replay's trace differs from the window's"
fi
echo "record_window: $(grep -vc '^#' "$d/played.scn") lines played in the window replay to the same stack and the same $(wc -l < "$d/window.jsonl") trace lines"
