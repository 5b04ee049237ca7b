#!/usr/bin/env bash
# Printing from the sharing screen, on one device at one scale. The app colours the background of
# the first picture red, opens the sharing screen and prints the coloured page and the page to
# colour, twice over:
#   1. a printer is set up (a stand-in `lp` that records its arguments, and an `lpstat` that
#      names a default destination), British English: both pages go to `lp`, on A4;
#   2. no default destination, American English: both pages are only saved, on Letter;
#   3. a printer, but the pictures folder cannot be made (a file is in its way): the screen says
#      the page could not be made, and nothing reaches lp.
# Each PDF has one page of the locale's paper; rendered back with poppler, the coloured page shows
# the red where it was filled, the page to colour is white there and keeps its lines, and the
# margins are white. The rendered pages are left in OUT for a look.
#   print_page.sh BINARY BUNDLE OUT DEVICE SCALE
set -uo pipefail
binary=$1 bundle=$2 out=$3 device=$4 scale=$5
rm -rf "$out" && mkdir -p "$out" || exit 1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null || { echo "poppler-utils is missing (scripts/setup)"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

px() { echo $(($1 * scale)); }
cat >"$out/print.script" <<SCRIPT
settle
tap thumb.0
settle
tap fill
tap palette
settle
tap swatch.15
settle
tap-picture $(px 30) $(px 512)
settle
tap share
settle
tap share.print
settle
dump coloured.json
screenshot coloured.png
tap share.printBlank
settle
expect-labels-fit
dump blank.json
screenshot blank.png
quit
SCRIPT

# The stand-ins: lp writes each argument on a line of its own, then a line "--end--".
fake() {
  local bin=$1 destination=$2
  mkdir -p "$bin"
  printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done >>"%s"\necho "--end--" >>"%s"\necho "request id is %s-1 (1 file(s))"\n' \
    "$bin/lp.calls" "$bin/lp.calls" "$destination" >"$bin/lp"
  if [ -n "$destination" ]; then
    printf '#!/bin/sh\necho "system default destination: %s"\n' "$destination" >"$bin/lpstat"
  else
    printf '#!/bin/sh\necho "no system default destination"\n' >"$bin/lpstat"
  fi
  chmod +x "$bin/lp" "$bin/lpstat"
}

status_of() { python3 -c 'import json,sys
def walk(n):
    if n.get("id") == "share.status": print(n.get("text", "")); return True
    return any(walk(c) for c in n.get("subviews", []))
walk(json.load(open(sys.argv[1])))' "$1"; }

# One page of the right size; renders it and checks its pixels (see the header).
check_pdf() {
  local pdf=$1 paper=$2 kind=$3 name
  name=$(basename "$pdf" .pdf)
  local info pages size
  info=$(pdfinfo "$pdf" 2>&1) || { fail "pdfinfo cannot read $pdf: $info"; return; }
  pages=$(sed -n 's/^Pages: *//p' <<<"$info")
  size=$(sed -n 's/^Page size: *//p' <<<"$info")
  [ "$pages" = 1 ] || fail "$name has $pages pages"
  case $paper in
    A4) [[ $size == "595.276 x 841.89 pts (A4)" ]] || fail "$name is $size, not A4" ;;
    Letter) [[ $size == "612 x 792 pts (letter)" ]] || fail "$name is $size, not Letter" ;;
  esac
  pdftoppm -r 50 -singlefile "$pdf" "$out/$kind-$paper" || { fail "pdftoppm cannot render $pdf"; return; }
  pdftoppm -r 50 -png -singlefile "$pdf" "$out/$kind-$paper"
  python3 - "$out/$kind-$paper.ppm" "$kind" <<'PY' || fail "$name: the rendered page is not as expected"
import sys
data = open(sys.argv[1], "rb").read()
# Binary PPM: "P6\n<w> <h>\n255\n" then RGB bytes.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
w, h = int(fields[1]), int(fields[2])
pixels = data[pos:]
def at(x, y):
    i = 3 * (y * w + x)
    return tuple(pixels[i:i + 3])
margin = round(36 / 72 * 50) - 2   # the half-inch margin at 50 dpi, less antialiasing
white = lambda c: min(c) >= 250
band = [(x, y) for y in range(h) for x in range(w) if x < margin or y < margin or x >= w - margin or y >= h - margin]
problems = []
if not all(white(at(x, y)) for x, y in band): problems.append("the margins are not white")
# The picture: a square centred in the margins; the filled spot is its pixel (30, 512) of 1024.
side = w - 2 * round(36 / 72 * 50)
left, top = (w - side) / 2, (h - side) / 2
spot = at(int(left + side * 30 / 1024), int(top + side * 512 / 1024))
red = spot[0] > 200 and spot[1] < 110 and spot[2] < 120
if sys.argv[2] == "coloured" and not red: problems.append("no red fill at the filled spot: %s" % (spot,))
if sys.argv[2] == "blank" and not white(spot): problems.append("the page to colour is not white at the filled spot: %s" % (spot,))
dark = sum(1 for y in range(int(top), int(top + side)) for x in range(int(left), int(left + side)) if max(at(x, y)) < 80)
if dark < side: problems.append("the picture shows too few lines (%d dark pixels)" % dark)
print(sys.argv[1], w, "x", h, "spot", spot, "dark", dark, "; ".join(problems) or "ok")
sys.exit(1 if problems else 0)
PY
}

run() {
  local label=$1 destination=$2 lang=$3 paper=$4
  local dir="$out/$label" bin="$out/$label/bin"
  mkdir -p "$dir/documents" "$dir/temp"
  [ "$paper" = none ] && echo "not a folder" >"$dir/pictures"
  fake "$bin" "$destination"
  (cd "$dir" && env -u LC_ALL -u LC_PAPER LANG="$lang" PATH="$bin" XDG_PICTURES_DIR="$dir/pictures" \
     "$binary" --headless --device "$device" --scale "$scale" --bundle "$bundle" \
     --documents "$dir/documents" --temp "$dir/temp" --script "$out/print.script") >"$dir/run.log" 2>&1 \
    || { fail "$label: the app failed"; tail -n 5 "$dir/run.log"; return; }
  local coloured blank
  coloured=$(status_of "$dir/coloured.json") blank=$(status_of "$dir/blank.json")
  echo "$label: $coloured | $blank"
  if [ "$paper" = none ]; then
    [ "$coloured" = "Could not make the page to print." ] || fail "$label: status \"$coloured\""
    [ "$blank" = "$coloured" ] || fail "$label: status \"$blank\""
    [ ! -e "$bin/lp.calls" ] || fail "$label: lp ran without a page"
    return
  fi
  local pdfs=("$dir"/pictures/Paintpot/*.pdf)
  [ ${#pdfs[@]} -eq 2 ] || { fail "$label: ${#pdfs[@]} PDFs written"; return; }
  local colouredPdf blankPdf
  colouredPdf=$(ls "$dir"/pictures/Paintpot/*.pdf | grep -v ' to colour')
  blankPdf=$(ls "$dir"/pictures/Paintpot/*' to colour'.pdf)
  if [ -n "$destination" ]; then
    [ "$coloured" = "Sent to the printer. The PDF is in $dir/pictures/Paintpot" ] || fail "$label: status \"$coloured\""
    [ "$blank" = "$coloured" ] || fail "$label: status \"$blank\""
    # Each file reached lp whole, as one argument after the end of the options.
    [ "$(cat "$bin/lp.calls")" = "$(printf -- '--\n%s\n--end--\n--\n%s\n--end--' "$colouredPdf" "$blankPdf")" ] \
      || fail "$label: lp was called with: $(cat "$bin/lp.calls")"
  else
    [ "$coloured" = "No printer is set up. Saved as a PDF in $dir/pictures/Paintpot" ] || fail "$label: status \"$coloured\""
    [ "$blank" = "$coloured" ] || fail "$label: status \"$blank\""
    [ ! -e "$bin/lp.calls" ] || fail "$label: lp ran without a default destination"
  fi
  check_pdf "$colouredPdf" "$paper" coloured
  check_pdf "$blankPdf" "$paper" blank
}

run printer "Classroom" en_GB.UTF-8 A4
run no-printer "" en_US.UTF-8 Letter
run unwritable "Classroom" en_GB.UTF-8 none
[ $failures -eq 0 ] && echo "print_page: all good" || echo "print_page: $failures failures"
exit $((failures > 0))
