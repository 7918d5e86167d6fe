#!/usr/bin/env bash
# tests/sdl/record_replay_x11.sh VESK_INPUT BINDINGS WORKDIR [BACKEND]: records real X input with
# "vesk-input record" (on BACKEND's window, sdl or glfw; the tool's default without it), printing
# the actions seen live, then replays the trace and checks that the replay fires the same actions
# in the same frames. Runs inside tests/sdl/with_xvfb.sh.
set -euo pipefail
tool="$1" bindings="$2" work="$3" backend=(${4:+--backend "$4"})
mkdir -p "$work"
live="$work/live.out" replayed="$work/replay.out" trace="$work/recorded.trace"

"$tool" record "${backend[@]}" --frames 3000 --stop-key key_f12 --bindings "$bindings" "$trace" >"$live" &
recorder=$!
xdotool search --sync --name "vesk-input record" windowfocus --sync >/dev/null
xdotool mousemove --sync 100 100
sleep 0.3
xdotool keydown w; sleep 0.3; xdotool keyup w
sleep 0.2
xdotool keydown space; sleep 0.2; xdotool keyup space
xdotool type --delay 30 "gg"
xdotool mousemove --sync 200 150
xdotool keydown e; sleep 0.2; xdotool keyup e
sleep 0.3
xdotool keydown F12; sleep 0.2; xdotool keyup F12
wait "$recorder"

"$tool" replay "$bindings" "$trace" >"$replayed"
echo "== live"; cat "$live"
echo "== replayed"; cat "$replayed"
grep -q "action forward" "$live" || { echo "error: the live run saw no forward" >&2; exit 1; }
grep -q 'text="gg"\|text="g"' "$trace" || { echo "error: the typed text is not in the trace" >&2; exit 1; }
diff -u "$live" "$replayed"
echo "the replay fired what the live run fired"
