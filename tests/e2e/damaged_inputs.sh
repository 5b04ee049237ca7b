#!/usr/bin/env bash
# Damaged inputs, tried as an attacker would. Each case damages one input (a file of the bundle
# or of the documents folder, the temporary folder, an argument, a driver command), runs the app
# headless under a time limit and checks that it neither aborted nor hung, said what it should,
# and left other files alone. Prints one line per case: the input and what the app did.
#
#   damaged_inputs.sh BINARY BUNDLE OUT
set -uo pipefail
binary=$1
bundle=$(cd "$2" && pwd)
out=$3
rm -rf "$out" && mkdir -p "$out" || exit 1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# The line art of the first picture of the first category, and its title.
read -r title big < <(python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))["categories"][0]; print(c["title"], c["images"][0]["big"])' "$bundle/Content.json")
lineart="${title}_big_${big}"

# A 4 x 4 JPEG, and a PNG header that declares a picture far too large to decode.
jpeg() { base64 -d <<<'/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAARCAAEAAQDAREAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwCfwd4J8OeJbe8fUtHSR4DaiL7JeXNkiJLZW9z5YS3ljXajTuiZBKxrGmSEFe/Vyes+VYbG1aUUkrL2Ur22cpVKdScpWsruWqSbu7t/KV8Y6/KpxVopJK8rJbuycnbmk5TaVlzSlZJWS//Z'; }
png_header() {  # width height, as 8 hex digits each
  printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR'
  printf "$(printf '%08x%08x' "$1" "$2" | sed 's/../\\x&/g')"
  printf '\x08\x06\x00\x00\x00\x00\x00\x00\x00'
  head -c 4000 /dev/zero
}

# Scripts. Tapping a picture whose line art cannot be read must do nothing; every other case
# opens the first picture, colours, undoes and goes back.
tap_does_nothing='settle
tap thumb.0
settle
expect-hidden canvas
expect-visible thumb.0
quit'
opens_without_picture='settle
tap thumb.0
settle
expect-hidden canvas
tap back
settle
expect-visible thumb.0
quit'
colour_and_back='settle
tap thumb.0
settle
expect-visible canvas
tap fill
tap-picture 380 120
settle
tap-picture 60 900
settle
tap undo
settle
tap back
settle
expect-visible thumb.0
quit'
continue_saved='settle
tap thumb.0
settle
tap dialog.Continue
settle
expect-visible canvas
tap back
settle
quit'
launch_only='settle
expect-visible thumb.0
quit'

failures=0
c=
# fresh NAME: a case folder with a bundle of links to the real one, documents and temp folders.
# Each case's documents folder was last used by this very book, so no page moves are applied to
# the saved work a case puts there.
book_version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' "$bundle/PageMoves.json")
fresh() {
  c="$out/$1"
  mkdir -p "$c/documents" "$c/temp" && cp -as "$bundle" "$c/bundle"
  echo "$book_version" >"$c/documents/.book-version"
}
# damage FILE: the bundle file FILE (and its other densities) is about to be replaced.
damage() { rm -f "$c/bundle/$1" "$c/bundle/${1%.png}@2x.png" "$c/bundle/${1%.png}@3x.png"; }
# run NAME STATUS REGEX SCRIPT [CHECK] -- [ARGUMENTS]: runs the case; REGEX must match a line of
# its output, CHECK (a shell command, run in the case folder) must succeed afterwards. Without
# "--", the arguments are the usual bundle, documents and temp folders.
run() {
  local name=$1 want=$2 regex=$3 script=$4 check=${5:-true}
  shift 5 2>/dev/null || shift $#
  local args=(--bundle "$c/bundle" --documents "$c/documents" --temp "$c/temp")
  if [ "${1:-}" = "--" ]; then shift; args=("$@"); fi
  printf '%s\n' "$script" >"$c/script"
  (cd "$c" && exec env "${case_env[@]}" timeout -s KILL 120 "${runner[@]}" "$binary" --headless --script "$c/script" "${args[@]}" >"$c/stdout" 2>"$c/stderr")
  local status=$? said verdict=ok
  said=$(grep -hE -m1 -e "$regex" "$c/stdout" "$c/stderr" | head -n 1)
  if [ "$status" != "$want" ] || [ -z "$said" ] || grep -q "fatal\|Sanitizer\|runtime error" "$c/stderr" || ! (cd "$c" && eval "$check"); then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  [ "$status" = 137 ] && said="hung (killed after 120 s)"
  printf '%-6s %-40s exit %-3s %s\n' "$verdict" "$name" "$status" "${said:0:110}"
  if [ "$verdict" = FAILED ]; then sed 's/^/    /' "$c/stderr" | tail -n 5; fi
}
runner=()
case_env=(PAINTPOT_CASE=1)
[ -n "${PAINTPOT_RUNNER:-}" ] && read -ra runner <<<"$PAINTPOT_RUNNER"

# ---- Line art of the first picture
fresh lineart-missing;   damage "$lineart.png"
run "line art missing" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-empty;     damage "$lineart.png"; : >"$c/bundle/$lineart.png"
run "line art empty" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-jpeg;      damage "$lineart.png"; jpeg >"$c/bundle/$lineart.png"
run "line art a renamed JPEG" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-garbage;   damage "$lineart.png"; yes garbage | head -c 20000 >"$c/bundle/$lineart.png"
run "line art garbage" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-oversized; damage "$lineart.png"; png_header 100000 100000 >"$c/bundle/$lineart.png"
run "line art 100000x100000 header" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-truncated; damage "$lineart.png"; head -c 3000 "$bundle/$lineart.png" >"$c/bundle/$lineart.png"
run "line art truncated (header intact)" 0 "cannot be coloured" "$opens_without_picture"
fresh lineart-fifo;      damage "$lineart.png"; mkfifo "$c/bundle/$lineart.png"
run "line art a FIFO" 0 "missing or unreadable" "$tap_does_nothing"
fresh lineart-zero;      damage "$lineart.png"; ln -s /dev/zero "$c/bundle/$lineart.png"
run "line art a link to /dev/zero" 0 "missing or unreadable" "$tap_does_nothing"

# ---- Loading animation
animation() { rm -f "$c/bundle/loading.json"; printf '{"v":"5.7.0","fr":%s,"ip":0,"op":%s,"w":%s,"h":%s,"layers":[]}' "$@" >"$c/bundle/loading.json"; }
fresh anim-garbage;  rm -f "$c/bundle/loading.json"; echo '{"v": [' >"$c/bundle/loading.json"
run "loading.json not JSON" 0 "Animation loading is not played" "$colour_and_back"
fresh anim-fr0;      animation 0 60 400 400
run "loading.json \"fr\": 0" 0 "Animation loading is not played" "$colour_and_back"
fresh anim-year;     animation 60 1892160000 400 400
run "loading.json a year long" 0 "Animation loading is not played" "$colour_and_back"
fresh anim-huge;     animation 60 60 100000 100000
run "loading.json 100000 px a side" 0 "Animation loading is not played" "$colour_and_back"
fresh anim-fifo;     rm -f "$c/bundle/loading.json"; mkfifo "$c/bundle/loading.json"
run "loading.json a FIFO" 0 "Animation loading cannot be read" "$colour_and_back"
fresh anim-zero;     rm -f "$c/bundle/loading.json"; ln -s /dev/zero "$c/bundle/loading.json"
run "loading.json a link to /dev/zero" 0 "Animation loading cannot be read" "$colour_and_back"

# ---- Catalogue and palettes
fresh content-fifo;  rm -f "$c/bundle/Content.json"; mkfifo "$c/bundle/Content.json"
run "Content.json a FIFO" 0 "DataManager: cannot read" "settle
expect-hidden thumb.0
quit"
fresh content-big;   rm -f "$c/bundle/Content.json"; { echo '{"categories": []'; head -c 5000000 /dev/zero | tr '\0' ' '; echo '}'; } >"$c/bundle/Content.json"
run "Content.json of 5 MB" 0 "DataManager: cannot read.*larger than" "settle
expect-hidden thumb.0
quit"
fresh palettes-fifo; rm -f "$c/bundle/Palettes.json"; mkfifo "$c/bundle/Palettes.json"
run "Palettes.json a FIFO" 0 "Animation Complete" "$colour_and_back"
fresh userpalettes-fifo; mkfifo "$c/documents/UserPalettes.json"
run "UserPalettes.json a FIFO" 0 "Animation Complete" "$colour_and_back"

# ---- Interface descriptions: nothing can be shown without them, so a clean stop with one line.
fresh ui-garbage; rm -f "$c/bundle/ui/Main.json"; echo '[1, 2' >"$c/bundle/ui/Main.json"
run "ui/Main.json not JSON" 1 "Interface description Main is not a JSON object" "quit"
fresh ui-fifo;    rm -f "$c/bundle/ui/Main.json"; mkfifo "$c/bundle/ui/Main.json"
run "ui/Main.json a FIFO" 1 "Interface description Main cannot be read" "quit"

# ---- Saved artwork
fresh thumb-fifo;    mkfifo "$c/documents/${title}0thumb.png"
run "thumbnail a FIFO" 0 "${title}_big_" "$launch_only"
fresh thumb-huge;    png_header 8192 8192 >"$c/documents/${title}0thumb.png"
run "thumbnail 8192x8192 (over its line art)" 0 "${title}_big_" "$launch_only"
fresh saved-fifo;    mkfifo "$c/documents/${title}0.png"
run "saved picture a FIFO" 0 "Animation Complete" "$continue_saved"
fresh saved-zero;    ln -s /dev/zero "$c/documents/${title}0.png"
# Left blank, the picture's unreadable saved file goes as any saved work would: the link, never
# what it points at.
run "saved picture a link to /dev/zero" 0 "Animation Complete" "$continue_saved" '[ ! -L documents/'"${title}"'0.png ] && [ -c /dev/zero ]'
fresh leftovers;     for f in ".${title}0.png.Ab12Cd" ".${title}0thumb.png.x9Y8z7" ".notes.txt.Ab12Cd" "${title}3.png"; do echo x >"$c/documents/$f"; done
run "leftovers of interrupted saves" 0 "Removed 2 unfinished files" "$launch_only" \
  '[ ! -e "documents/.'"$title"'0.png.Ab12Cd" ] && [ -e documents/.notes.txt.Ab12Cd ] && [ -e documents/'"$title"'3.png ]'

# ---- Temporary folder
fresh temp-is-documents; echo keep >"$c/documents/${title}3.png"; echo keep >"$c/documents/notes.txt"; chmod 755 "$c/documents"
run "--temp equal to --documents" 0 "Animation Complete" "$colour_and_back" \
  '[ -s documents/'"$title"'3.png ] && [ -s documents/notes.txt ] && [ -s documents/'"$title"'0.png ] && [ "$(stat -c %a documents)" = 755 ]' \
  -- --bundle "$c/bundle" --documents "$c/documents" --temp "$c/documents"
fresh temp-shared;   chmod 1777 "$c/temp"; echo keep >"$c/temp/other.txt"
run "--temp a shared folder (1777) with files" 0 "Animation Complete" "$colour_and_back" \
  '[ -s temp/other.txt ] && [ "$(stat -c %a temp)" = 1777 ] && [ "$(stat -c %a temp/paintpot-snapshots)" = 700 ]'
fresh temp-squatted; mkdir -m 0777 -p "$c/tmp/paintpot-$(id -u)"; chmod 0777 "$c/tmp/paintpot-$(id -u)"
[ "$(id -u)" = 0 ] && chown 4242 "$c/tmp/paintpot-$(id -u)"
case_env=(-u XDG_RUNTIME_DIR "TMPDIR=$c/tmp")
run "default temp folder squatted" 0 "is not a private folder of ours" "$colour_and_back" \
  '[ "$(stat -c %a tmp/paintpot-'"$(id -u)"')" = 777 ]' \
  -- --bundle "$c/bundle" --documents "$c/documents"
case_env=(PAINTPOT_CASE=1)

# ---- Arguments and driver commands
fresh driver; mkfifo "$c/fifo"
run "screenshot onto /dev/null" 1 "not a regular file" "screenshot /dev/null" '[ -c /dev/null ]'
run "dump onto a FIFO" 1 "not a regular file" "dump fifo" '[ -p fifo ]'
run "wait 1e7" 1 "wait SECONDS" "wait 1e7"
run "drag with 1e300 steps" 1 "usage: drag" "drag 0 0 10 10 1e300"
run "drag with 20000 steps" 1 "STEPS must be" "drag 0 0 10 10 20000"
run "tap-at nan 5" 1 "usage: tap-at" "tap-at nan 5"
run "tap-picture 1e300 0" 1 "usage: tap-picture" "tap-picture 1e300 0"
run "pinch 500 500 1e9" 1 "usage: pinch" "pinch 500 500 1e9"
run "--size nanxnan" 2 "--size takes" "quit" true -- --size nanxnan
run "--scale nan" 2 "--scale takes" "quit" true -- --scale nan
run "--size 16384x16384 --scale 4" 2 "is too large" "quit" true -- --size 16384x16384 --scale 4

echo "damaged inputs: $failures failed"
[ "$failures" -eq 0 ]
