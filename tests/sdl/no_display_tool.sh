#!/usr/bin/env bash
# tests/sdl/no_display_tool.sh VESK_INPUT BINDINGS WORKDIR: without a display, "vesk-input live"
# and "record" exit 2 at once, saying why and what to do.
set -uo pipefail
tool="$1" bindings="$2" work="$3"
mkdir -p "$work"
status=0
for command in "live $bindings" "record --frames 10 $work/no_display.trace"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$tool" $command >"$work/out" 2>"$work/err"
  code=$?
  if [ "$code" -ne 2 ] || ! grep -q "not available" "$work/err" || ! grep -q "xvfb-run" "$work/err"; then
    echo "error: vesk-input $command exited $code without a display; it printed:" >&2
    cat "$work/err" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "live and record exit 2 without a display"
exit "$status"
