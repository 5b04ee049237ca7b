#!/usr/bin/env bash
# kill -9 while saving. The app colours the first picture and goes back to the gallery again and
# again, and every trip back saves the picture and its thumbnail; once the first save is done it
# is killed at a moment drawn from a fixed seed, KILLS times. After every kill each saved file is either absent or whole
# (the picture a PNG, the thumbnail a JPEG), and the next launch removes exactly the temporary files the killed writes left.
#   kill_while_saving.sh BINARY BUNDLE OUT [KILLS]
set -uo pipefail
binary=$1 bundle=$2 out=$3 kills=${4:-20}
rm -rf "$out" && mkdir -p "$out/documents" "$out/temp" || exit 1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
args=(--headless --bundle "$bundle" --documents "$out/documents" --temp "$out/temp")

{
  printf 'settle\ntap thumb.0\nsettle\ntap fill\ntap-picture 380 120\nsettle\ntap back\nsettle\n'
  for _ in $(seq 200); do
    printf 'tap thumb.0\nsettle\ntap dialog.Continue\nsettle\ntap fill\ntap-picture 60 900\nsettle\ntap back\nsettle\n'
  done
} >"$out/trips.script"
printf 'settle\nexpect-visible thumb.0\nquit\n' >"$out/launch.script"

# A whole JPEG starts with FF D8 and ends with FF D9.
# A whole PNG starts with its signature and ends with the IEND chunk.
whole_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] && [ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ]; }
whole_jpeg() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = ffd8 ] && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = ffd9 ]; }

RANDOM=20261216
damaged=0 leftovers=0 failures=0
read -r title < <(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["categories"][0]["title"])' "$bundle/Content.json")
for i in $(seq "$kills"); do
  rm -f "$out"/documents/*.png
  "$binary" "${args[@]}" --script "$out/trips.script" >"$out/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 3000); do
    [ -e "$out/documents/${title}0thumb.png" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$out/documents/${title}0thumb.png" ] || { echo "kill $i: the first save never came"; tail -n 5 "$out/run.log"; failures=$((failures + 1)); }
  # Then anywhere in the next two seconds of trips, each of which saves twice.
  sleep "$((RANDOM % 2)).$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  for f in "$out"/documents/*.png; do
    [ -e "$f" ] || continue
    case "$f" in
      *thumb*) whole=whole_jpeg ;;
      *) whole=whole_png ;;
    esac
    "$whole" "$f" || { damaged=$((damaged + 1)); echo "kill $i: $(basename "$f") is damaged"; }
  done
  left=$(find "$out/documents" -maxdepth 1 -name '.*.png.??????' | wc -l)
  leftovers=$((leftovers + left))
  echo keep >"$out/documents/.notes.txt.Ab12Cd"
  if ! "$binary" "${args[@]}" --script "$out/launch.script" >"$out/launch.log" 2>&1; then
    echo "kill $i: the next launch failed"; tail -n 5 "$out/launch.log"; failures=$((failures + 1))
  fi
  now=$(find "$out/documents" -maxdepth 1 -name '.*.png.??????' | wc -l)
  if [ "$now" -ne 0 ] || [ ! -e "$out/documents/.notes.txt.Ab12Cd" ]; then
    echo "kill $i: the launch left $now leftovers or removed a file that is not one"; failures=$((failures + 1))
  fi
done
echo "kill -9 while saving: $kills kills, $damaged damaged files, $leftovers leftovers of interrupted writes, all removed at the next launch"
[ "$damaged" -eq 0 ] && [ "$failures" -eq 0 ]
