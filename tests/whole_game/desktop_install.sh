#!/usr/bin/env bash
# Installs the game that was built in $1 to fresh prefixes, and checks what the desktop reads of it.
# On a display, it also starts the game from its entry, as the desktop's menus do.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
apart=$work/install-rules
install_rules_apart "$apart"
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
id=org.kingfall.Kingfall

# Starts the game as the desktop does, from its entry, and checks that the window is the installed
# game's, and of the class that ties it to the entry.
launch() {
  local entry=$1 program=$2 window= pid=
  gio launch "$entry" 2>"$work/launch" || fail "the desktop could not start $entry"
  for _ in $(seq 300); do
    window=$(game_window) && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "no window came from $entry: $(cat "$work/launch")"
  pid=$(xdotool getwindowpid "$window")
  [[ $(readlink "/proc/$pid/exe") == "$program" ]] || fail "$entry started $(readlink "/proc/$pid/exe")"
  [[ $(xprop -id "$window" WM_CLASS) == "WM_CLASS(STRING) = \"$id\", \"$id\"" ]] ||
    fail "the window is of another class: $(xprop -id "$window" WM_CLASS)"
  "$build/close-window" "$window"
  # Not a child of this script, but of the desktop's launcher.
  for _ in $(seq 300); do
    ended "$pid" && return
    sleep 0.1
  done
  fail "the game started from $entry did not end"
}

# A prefix may hold spaces, and characters that the entry's command line quotes or escapes: each
# prefix below the work folder, and the command line that the entry should give for it. GLib looks
# for the program before it reads the percent signs' codes, and so launches none whose path has one.
while IFS='|' read -r name exec; do
  prefix=$work/$name
  exec=${exec//WORK/$work}
  cmake --install "$apart" --prefix "$prefix" >/dev/null
  entry=$prefix/share/applications/$id.desktop
  desktop-file-validate "$entry" || fail "the desktop entry under $prefix is not valid"
  grep -qxF "Exec=$exec" "$entry" || fail "the entry under $prefix says $(grep ^Exec= "$entry")"
  grep -qxF "TryExec=$prefix/bin/kingfall" "$entry" ||
    fail "the entry under $prefix says $(grep ^TryExec= "$entry")"
  if [[ -n ${DISPLAY:-} && $name != *%* ]] && command -v gio >/dev/null; then
    launch "$entry" "$prefix/bin/kingfall"
  fi
done <<'END'
prefix|WORK/prefix/bin/kingfall
the player's games|"WORK/the player's games/bin/kingfall"
$HOME's `games` "here"|"WORK/\\$HOME's \\`games\\` \\"here\\"/bin/kingfall"
100% games|"WORK/100%% games/bin/kingfall"
END

prefix=$work/prefix
entry=$prefix/share/applications/$id.desktop
grep -qx "Icon=kingfall" "$entry" || fail "the entry names another icon"
grep -q "^Categories=Game;" "$entry" || fail "the entry is not among the games"
grep -qx "StartupWMClass=$id" "$entry" || fail "the entry names no window class, or another"
# Pedantic but for the capitals of the id, which the entry's name and the window's class share with
# every install made so far.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/validate" ||
  fail "the metadata is not valid: $(cat "$work/validate")"
if grep -E '^[EWIP]: ' "$work/validate" | grep -v ': cid-contains-uppercase-letter '; then
  fail "the metadata has the findings above"
fi
version=$(built_version)
grep -m1 '<release ' "$metainfo" | grep -qF " version=\"$version\"" ||
  fail "the newest release in the metadata is not $version"

# Where a distribution puts its games: the program in games/, and its data still in share/games/.
games_build=$work/games-build
install_rules_apart "$games_build" -DCMAKE_INSTALL_BINDIR=games
# Into a staging folder, as a package is made: the entry names the program where it will be.
staged=$work/staged
DESTDIR=$staged cmake --install "$games_build" --prefix /usr >/dev/null
entry=$staged/usr/share/applications/$id.desktop
[[ -x $staged/usr/games/kingfall ]] || fail "the program is not in /usr/games"
[[ -f $staged/usr/share/man/man6/kingfall.6 ]] || fail "the manual page is not in /usr/share/man/man6"
grep -qx "Exec=/usr/games/kingfall" "$entry" || fail "the staged entry says $(grep ^Exec= "$entry")"
grep -qx "TryExec=/usr/games/kingfall" "$entry" ||
  fail "the staged entry says $(grep ^TryExec= "$entry")"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$staged/usr/games/kingfall" 2>"$work/error" ||
  true
grep -q "^kingfall: No display" "$work/error" || fail "installed in games/, it said: $(cat "$work/error")"
if [[ -n ${DISPLAY:-} ]] && command -v gio >/dev/null; then
  cmake --install "$games_build" --prefix "$work/distribution" >/dev/null
  launch "$work/distribution/share/applications/$id.desktop" "$work/distribution/games/kingfall"
fi

# Installed in the player's own prefix, whose share/ holds the save folder too, the game keeps its
# data elsewhere: a player who deletes the save folder to start afresh still has a game.
(
  export HOME=$work/home
  unset XDG_DATA_HOME
  saves=$HOME/.local/share/kingfall
  cmake --install "$apart" --prefix "$HOME/.local" >/dev/null
  [[ ! -e $saves ]] || fail "the install put $(ls "$saves") in the save folder"
  if [[ -n ${DISPLAY:-} ]] && command -v gio >/dev/null; then
    launch "$HOME/.local/share/applications/$id.desktop" "$HOME/.local/bin/kingfall"
    [[ -d $saves ]] || fail "the game kept its record elsewhere than in $saves"
    rm -r "$saves"
    launch "$HOME/.local/share/applications/$id.desktop" "$HOME/.local/bin/kingfall"
  else
    rm -rf "$saves"
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$HOME/.local/bin/kingfall" 2>"$work/error" || true
    grep -q "^kingfall: No display" "$work/error" || fail "without its save folder: $(cat "$work/error")"
  fi
)

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kingfall.png
  [[ -f $icon ]] || fail "no icon of $size pixels"
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [[ $width == "$size" && $height == "$size" ]] || fail "$icon is $width by $height"
done

[[ -f $prefix/share/man/man6/kingfall.6 ]] || fail "the manual page is not in share/man/man6"

# The game checks its pictures before it looks for a display, so this means that they are all there.
if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/kingfall" 2>"$work/error"; then
  fail "it ran without a display"
fi
grep -q "^kingfall: No display" "$work/error" || fail "it said: $(cat "$work/error")"

# Installed for every user by root, from a player's build folder, the game leaves that folder the
# player's, so that the player's own installs from it afterwards can still write their list there.
# The player, nobody, configures a copy of the source in a folder apart from $work, which only root
# may enter; the program and the pictures and sounds that root puts in stay root's, as they are
# only read.
player=65534
as_player() { setpriv --reuid=$player --regid=$player --clear-groups env HOME="$shared/home" "$@"; }
if ((EUID == 0)); then
  shared=$(mktemp -d)
  tidy_up() { rm -rf "$shared"; }
  chmod 755 "$shared"
  mkdir "$shared/source" "$shared/home"
  tar -C "$(sed -n 's/^Kingfall_SOURCE_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")" \
    --exclude=./build --exclude=./.git -c . | tar -C "$shared/source" -x
  chown $player:$player "$shared" "$shared/home"
  players=$shared/build
  as_player cmake -S "$shared/source" -B "$players" -G Ninja -DKINGFALL_CHECKS=OFF \
    -DCMAKE_INSTALL_BINDIR=games >"$work/configure" 2>&1 ||
    fail "the player could not configure the source: $(cat "$work/configure")"
  cp -al "$build/kingfall" "$build/assets" "$players/" 2>/dev/null ||
    cp -a "$build/kingfall" "$build/assets" "$players/"
  cmake --install "$players" --prefix "$shared/system" >/dev/null
  roots=$(find "$players" \( -path "$players/assets" -o -path "$players/kingfall" \) -prune -o \
    ! -user $player -print)
  [[ -z $roots ]] || fail "the install by root left in the player's build folder: $roots"
  as_player cmake --install "$players" --prefix "$shared/home/.local" >"$work/again" 2>&1 ||
    fail "the player's install after root's failed: $(cat "$work/again")"
  grep -qxF "$shared/home/.local/games/kingfall" "$players/install_manifest.txt" ||
    fail "the player's install did not list its program"
  grep -qxF "Exec=$shared/home/.local/games/kingfall" \
    "$shared/home/.local/share/applications/$id.desktop" ||
    fail "the player's entry names another program"
else
  echo "Not run as root, so the install by root for every user is not tried"
fi

install_list_kept
