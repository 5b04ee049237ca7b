#!/usr/bin/env bash
# The real window under a virtual X server, ended four ways while a coloured picture is open:
# SIGTERM, SIGHUP, the window destroyed by another client, and the display going away (SIGINT is left out: a script's background job
# starts with it ignored). Each time the picture is saved on the way out, as the back button
# would: its thumbnail, removed beforehand, is written again; and the app ends by itself, never
# by a crash. The display goes away three times: what the app does after losing it must not
# depend on which of its threads noticed first.
#   signals.sh BINARY BUNDLE OUT
set -uo pipefail
binary=$1 bundle=$2 out=$3
source "$(dirname "$0")/../../scripts/lib/virtual-display.sh"
rm -rf "$out" && mkdir -p "$out/documents" "$out/temp" || exit 1
export SDL_AUDIODRIVER=dummy
args=(--bundle "$bundle" --documents "$out/documents" --temp "$out/temp" --mute)
read -r title < <(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["categories"][0]["title"])' "$bundle/Content.json")
thumb="$out/documents/${title}0thumb.png"

printf 'settle\ntap thumb.0\nsettle\ntap fill\ntap-picture 380 120\nsettle\ntap back\nsettle\nquit\n' >"$out/colour.script"
SDL_VIDEODRIVER=dummy "$binary" --headless "${args[@]}" --script "$out/colour.script" >"$out/colour.log" 2>&1 \
  && [ -e "$thumb" ] || { echo "could not colour the picture"; cat "$out/colour.log"; exit 1; }

failures=0
# A headless run acts on SIGTERM too: it stops its script and quits as `quit` does, saving. It
# pours stripes where the plain colour is, so the picture stays coloured (the same plain fill
# again would clear it) for the runs below, which only open it.
rm -f "$thumb"
{ printf 'settle\nchoose-kind fill stripes\ntap-picture 380 120\nsettle\n'
  for _ in $(seq 30000); do printf 'screenshot %s/busy.png\n' "$out"; done; } >"$out/busy.script"
rm -rf "$out/temp"
SDL_VIDEODRIVER=dummy "$binary" --headless "${args[@]}" --open 0,0 --script "$out/busy.script" >"$out/headless.log" 2>&1 &
app=$!
for _ in $(seq 1200); do
  [ -e "$out/busy.png" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
# A second copy on the same documents folder says so and stops at once, touching no file: not
# even the leftover of an interrupted save, which only the running copy may tidy.
leftover="$out/documents/.${title}5.png.Ab12Cd"
echo x >"$leftover"
second=$(SDL_VIDEODRIVER=dummy timeout 20 "$binary" --headless "${args[@]}" --script "$out/colour.script" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [[ "$second" != *"Paintpot is already open"* ]] || [ ! -e "$leftover" ]; then
  echo "second copy: exit $status, leftover $([ -e "$leftover" ] && echo kept || echo removed): $second"
  failures=$((failures + 1))
else
  echo "second copy: already open, exit 0, nothing touched"
fi
rm -f "$leftover"
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "headless TERM: still running after 10 s"; kill -9 "$app"; failures=$((failures + 1))
fi
wait "$app"
status=$?
if [ "$status" -eq 0 ] && [ -e "$thumb" ]; then
  echo "headless TERM: saved on the way out"
else
  echo "headless TERM: exit $status, thumbnail $([ -e "$thumb" ] && echo written || echo missing)"
  tail -n 5 "$out/headless.log"; failures=$((failures + 1))
fi
for way in TERM HUP destroyed display display display; do
  rm -f "$thumb"
  start_virtual_display 1280x900x24 || exit 1
  rm -rf "$out/temp"
  DISPLAY=$display SDL_VIDEODRIVER=x11 "$binary" "${args[@]}" --open 0,0 >"$out/$way.log" 2>&1 &
  app=$!
  # The picture is ready once its first undo snapshot is written.
  for _ in $(seq 1200); do
    compgen -G "$out/temp/paintpot-snapshots/copy-*/*.png" >/dev/null && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  case "$way" in
    display) kill "$xvfb" ;;
    destroyed) DISPLAY=$display python3 "$(dirname "$0")/destroy_window.py" "$(DISPLAY=$display xdotool search --pid "$app" | tail -n 1)" ;;
    *) kill -"$way" "$app" ;;
  esac
  for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    echo "$way: still running after 60 s"; kill -9 "$app"; failures=$((failures + 1))
  elif [ -e "$thumb" ]; then
    echo "$way: saved on the way out"
  else
    echo "$way: exited without saving"; tail -n 5 "$out/$way.log"; failures=$((failures + 1))
  fi
  wait "$app" 2>/dev/null
  status=$?
  if [ "$status" -gt 128 ]; then
    echo "$way: ended by signal $((status - 128))"; failures=$((failures + 1))
  fi
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
done
[ "$failures" -eq 0 ]
