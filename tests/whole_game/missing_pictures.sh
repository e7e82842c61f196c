#!/usr/bin/env bash
# Runs the game that was built in $1 on a copy of its assets with pictures missing or broken.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
# Beside the build, so that the copy can be made of links.
copy=$(mktemp -d "$build/missing-pictures.XXXXXX")
tidy_up() { rm -rf "$copy"; }
cp "$build/kingfall" "$copy/"
cp -al "$build/assets" "$copy/assets"

# Each is taken out before it is replaced, as its link still shares the build's file.
images=$copy/assets/images
rm "$images/splashscreen.png"
rm "$images/king1@2x.png" && mkdir "$images/king1@2x.png"
rm "$images/ball.png" && head -c 100 "$build/assets/images/ball.png" >"$images/ball.png"
# A header declaring 20000 by 20000 pixels, and the end of a picture.
rm "$images/king2.png" &&
  printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\0\0\0\0\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82' \
    >"$images/king2.png"

if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$copy/kingfall" 2>"$work/error"; then
  fail "it ran without its pictures"
fi
said=$(cat "$work/error")
for name in images/splashscreen.png images/king1@2x.png images/ball.png; do
  [[ $said == *"$name"* ]] || fail "$name goes unnamed in: $said"
done
[[ $said == "kingfall: 3 pictures are missing"* ]] || fail "it said: $said"
[[ $said == *"1 picture is larger than the game draws"*"images/king2.png (20000 x 20000)"* ]] ||
  fail "the picture too large goes unnamed in: $said"
[[ $said == *"scripts/play"* ]] || fail "it does not say how to make them: $said"
