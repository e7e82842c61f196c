#!/usr/bin/env bash
# Opens the game that was built in $1 on the present display, bare and then under a window manager
# (openbox), and checks that its window opens whole in the usable area, title bar and all: at 1140 x 640, or
# where that does not fit, as large as fits of that shape.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
save=$XDG_DATA_HOME/kingfall/progress.json

# The numbers of a property, as xprop gives them: none where it is not set.
numbers() { xprop "$@" 2>/dev/null | grep '=' | sed 's/.*=//; s/,/ /g' || true; }
geometry() { xwininfo "$@" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs; }

opens_whole() {
  local how=$1 window=
  rm -f "$save"
  SDL_AUDIODRIVER=dummy "$build/kingfall" >/dev/null &
  local pid=$!
  # The menu's first entry writes the save file, by when the window has long been placed.
  await_menu

  local x y width height left right top bottom area
  read -r x y width height <<<"$(geometry -id "$window")"
  read -r left right top bottom <<<"$(numbers -id "$window" _NET_FRAME_EXTENTS)"
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  read -r -a area <<<"$(numbers -root _NET_WORKAREA)"
  ((${#area[@]} >= 4)) || read -r -a area <<<"$(geometry -root)"
  echo "$how: the window is ${width}x$height at $x,$y with a frame of" \
    "$left $right $top $bottom, in the usable area ${area[*]:0:4}"

  local frame=($((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom)))
  ((frame[0] >= area[0] && frame[1] >= area[1] && frame[0] + frame[2] <= area[0] + area[2] &&
    frame[1] + frame[3] <= area[1] + area[3])) || fail "the window is not whole in the usable area $how"
  ((width <= 1140 && height <= 640)) || fail "the window is larger than 1140 x 640 $how"
  ((height == width * 640 / 1140 || width == height * 1140 / 640)) ||
    fail "the window is not of the shape of 1140 x 640 $how"
  ((width == 1140 || frame[2] == area[2] || frame[3] == area[3])) ||
    fail "the window could be larger $how"

  "$build/close-window" "$window"
  wait $pid || fail "the game gave exit status $? $how"
}

opens_whole "with no window manager"
# One that keeps room for panels at the top and on the left, outside the usable area.
cat >"$work/rc.xml" <<END
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>40</top><left>30</left><bottom>0</bottom><right>0</right></margins>
</openbox_config>
END
start_window_manager --config-file "$work/rc.xml"
opens_whole "under a window manager"
