#!/usr/bin/env bash
# tests/sdl/with_xvfb.sh PROGRAM [ARGS...]: runs PROGRAM on a private Xvfb display of its own.
# Without Xvfb and xdotool the test is skipped (exit 77); under CI (CI=true) that is a failure.
set -u
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then echo "error: Xvfb and xdotool are required under CI" >&2; exit 1; fi
  echo "skipped: Xvfb or xdotool is not installed"
  exit 77
fi

# The first display number that no server holds.
display=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "error: no free X display number" >&2; exit 1; }

# -noreset: the server must not restart when a test closes the last connection.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
if ! DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "error: Xvfb did not start on $display" >&2
  exit 1
fi
DISPLAY="$display" SDL_VIDEODRIVER=x11 "$@"
