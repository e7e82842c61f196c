#!/usr/bin/env bash
# Shows the game's box, built in $1, under a window manager on the present display, at the
# desktop's plain scale of text and at twice that: whole on the screen with a long path in it, in
# lines no longer than a page's however wide the screen, as large as the desktop's text, of a fixed
# size that the manager offers neither to maximise nor to minimise, and closed by its button, by
# Return and by the manager. Whole on the screen too with a path of 4,000 characters, some of them
# Chinese, and shown, writing nothing, over a window that is not there.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"

read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w, h}')
start_window_manager

path=/home/$(printf 'w%.0s' $(seq 90))/.local/share/$(printf 'd%.0s' $(seq 117))/kingfall/progress.json.damaged-1
((${#path} == 260)) || fail "the path has ${#path} characters"
text="Your progress could not be read (not a JSON object). It is kept as $path, and the game starts afresh."

# Shows the box at the scale of text that the X resources give it, with the text given or else
# $text, over the window given or none, and leaves its window in $box and its process in $shown;
# what it writes is in $work/said.
show() {
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1"
  "$build/kingfall" --message-box Kingfall "${2:-$text}" "${3:-0}" </dev/null >"$work/said" 2>&1 &
  shown=$!
  box=
  for tries in $(seq 300); do
    box=$(message_box) && xprop -id "$box" _NET_FRAME_EXTENTS | grep -q = && break
    kill -0 $shown 2>/dev/null || fail "the box at $1 dpi ended by itself"
    ((tries < 300)) || fail "no box came at $1 dpi"
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$box")"
  # Where it lies on the screen, as the server has it: xdotool adds the frame's offset once more
  # under a manager that puts the window in a frame, which only a box as tall as the screen shows.
  X=$(xwininfo -id "$box" | awk '/Absolute upper-left X:/{print $4}')
  Y=$(xwininfo -id "$box" | awk '/Absolute upper-left Y:/{print $4}')
}

# The box's frame lies wholly on the screen.
on_screen() {
  local left right top bottom
  IFS=', ' read -r left right top bottom < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //')
  ((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= screen_width &&
    Y + HEIGHT + bottom <= screen_height)) ||
    fail "at $1 dpi the box's frame reaches off the $screen_width by $screen_height screen: \
$((WIDTH + left + right)) by $((HEIGHT + top + bottom)) at $((X - left)), $((Y - top))"
  ((WIDTH <= screen_width * 9 / 10)) || fail "at $1 dpi the box is $WIDTH wide"
  # Lines of about eighty characters, as a page has, are 800 pixels wide at most at 96 dpi.
  ((WIDTH <= 800 * $1 / 96)) || fail "at $1 dpi the box is $WIDTH wide, more than a page"
}

# Of one size, which the manager offers no way to maximise; nor do its Motif hints ask for one to
# maximise or minimise it, for managers that heed them.
fixed() {
  local hints actions flags functions decorations
  hints=$(xprop -id "$box" WM_NORMAL_HINTS)
  grep -q "minimum size: $WIDTH by $HEIGHT" <<<"$hints" &&
    grep -q "maximum size: $WIDTH by $HEIGHT" <<<"$hints" || fail "the box may be resized: $hints"
  actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
  ! grep -q MAXIMIZE <<<"$actions" || fail "the manager offers: $actions"
  IFS=', ' read -r flags functions decorations _ < <(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //')
  # Functions and decorations set, with none of all (1), nor minimising (8 and 32) and maximising
  # (16 and 64).
  ((flags & 1 && flags & 2 && !(functions & (1 | 8 | 16)) && !(decorations & (1 | 32 | 64)))) ||
    fail "the box's Motif hints are $flags, $functions, $decorations"
}

closed() {
  for tries in $(seq 100); do
    kill -0 $shown 2>/dev/null || {
      wait $shown || fail "the box closed by $1 gave exit status $?"
      return
    }
    ((tries < 100)) || fail "$1 did not close the box"
    sleep 0.1
  done
}

# Its button's middle lies as far above its bottom edge as 26 pixels are at 96 dpi.
by_button() {
  xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 26 * $1 / 96)) click 1
  closed "its button at $1 dpi"
}
by_return() {
  xdotool windowfocus --sync "$box"
  xdotool key Return
  closed "Return at $1 dpi"
}
by_manager() {
  "$build/close-window" --by-manager "$box"
  closed "the manager at $1 dpi"
}

heights=()
for dpi in 96 192; do
  for closing in by_button by_return by_manager; do
    show $dpi
    on_screen $dpi
    fixed
    heights[dpi]=$HEIGHT
    $closing $dpi
  done
done
# Twice as large at twice the scale, where the screen has room for that; else written smaller, but
# still larger than at the plain scale.
if ((heights[96] * 2 <= screen_height * 9 / 10)); then
  ((heights[192] * 10 >= heights[96] * 18))
else
  ((heights[192] > heights[96]))
fi || fail "at 192 dpi the box is ${heights[192]} high, and at 96 dpi ${heights[96]}"

# A path that, whole, would make the box taller than any screen: the box cuts its middle.
long=/home/王小明/$(printf 'folder%.0s/' $(seq 600))
long=${long:0:4000}
for dpi in 96 192; do
  show $dpi "Kingfall is already running, and saving in $long. Close it before starting another."
  on_screen $dpi
  by_return $dpi
done
# A window of the game's that has gone, as where the game ended as the box started: the box shows
# all the same, and says nothing of it.
show 96 "" 123456789
[[ ! -s $work/said ]] || fail "over a window that is not there, the box wrote: $(cat "$work/said")"
by_return 96
