#!/usr/bin/env bash
# Installs the game that was built in $1 to a fresh prefix, and checks what the desktop reads of it.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAILED: $1"
  exit 1
}

entry=$prefix/share/applications/org.kingfall.Kingfall.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/kingfall" "$entry" || fail "the entry does not start the installed game"
grep -qx "Icon=kingfall" "$entry" || fail "the entry names another icon"
grep -q "^Categories=Game;" "$entry" || fail "the entry is not among the games"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kingfall.Kingfall.metainfo.xml" ||
  fail "the metadata is not valid"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kingfall.png
  [[ -f $icon ]] || fail "no icon of $size pixels"
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [[ $width == "$size" && $height == "$size" ]] || fail "$icon is $width by $height"
done

# The game checks its pictures before it looks for a display, so this means that they are all there.
if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/kingfall" 2>"$work/error"; then
  fail "it ran without a display"
fi
grep -q "^kingfall: No display" "$work/error" || fail "it said: $(cat "$work/error")"
