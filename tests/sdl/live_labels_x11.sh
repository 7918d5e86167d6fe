#!/usr/bin/env bash
# tests/sdl/live_labels_x11.sh VESK_INPUT BINDINGS WORKDIR [BACKEND]: on a French layout, the key
# at the W position shows as key_w with its label "Z" in "vesk-input live" (on BACKEND's window,
# sdl or glfw; the tool's default without it). Runs inside tests/sdl/with_xvfb.sh.
set -euo pipefail
tool="$1" bindings="$2" work="$3" backend=(${4:+--backend "$4"})
mkdir -p "$work"
out="$work/live.out"
setxkbmap fr
trap 'setxkbmap us' EXIT
"$tool" live "${backend[@]}" --frames 400 "$bindings" >"$out" &
live=$!
xdotool search --sync --name "vesk-input live" windowfocus --sync >/dev/null
# Until the window has seen it: z is typed by the key at the W position on a French layout.
for _ in $(seq 1 50); do
  xdotool key z
  grep -q 'key down key_w (17) "Z"' "$out" && break
  sleep 0.1
done
kill "$live" 2>/dev/null || true
wait "$live" 2>/dev/null || true
cat "$out"
grep -q 'key down key_w (17) "Z"' "$out" || { echo "error: no label beside key_w" >&2; exit 1; }
echo "live prints the layout's label beside the key name"
