#!/usr/bin/env bash
# Lays out every picture of a bundle on one sheet, one row per category in catalogue order, each
# picture on white and labelled with its resource name, for looking over the whole book at once.
# usage: tools/assets/contact_sheet.sh BUNDLE_DIR OUT.png
set -euo pipefail
bundle=${1:?bundle folder}
out=${2:?output picture}
font=/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rows=()
while IFS=$'\t' read -r title bigs; do
  files=()
  for big in $bigs; do files+=("$bundle/${title}_big_$big.png"); done
  montage "${files[@]}" -font "$font" -pointsize 14 -set label '%t' -background white -alpha remove \
    -tile 9x1 -geometry 220x220+6+6 "$scratch/row-$title.png"
  rows+=("$scratch/row-$title.png")
done < <(/usr/bin/python3 -c '
import json, sys
for c in json.load(open(sys.argv[1]))["categories"]:
    print("%s\t%s" % (c["title"], " ".join(str(i["big"]) for i in c["images"])))' "$bundle/Content.json")
convert "${rows[@]}" -background white -gravity west -append "$out"
