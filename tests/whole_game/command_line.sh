#!/usr/bin/env bash
# Runs the game that was built in $1 with arguments, where there is no display: it answers those it
# takes, and refuses any other rather than start.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
game=$build/kingfall
version=$(built_version)

# Its exit status, with what it wrote in $work/out and $work/error.
run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" "$@" >"$work/out" 2>"$work/error" ||
    status=$?
  return $status
}

run --help || fail "--help gave exit status $?"
[[ ! -s $work/error ]] || fail "--help said on standard error: $(cat "$work/error")"
[[ $(head -1 "$work/out") == "Usage: kingfall [--help | --version]" ]] ||
  fail "--help said: $(cat "$work/out")"
grep -q 'kingfall(6)' "$work/out" || fail "--help names no manual page"

run --version || fail "--version gave exit status $?"
[[ ! -s $work/error ]] || fail "--version said on standard error: $(cat "$work/error")"
[[ $(cat "$work/out") == "Kingfall $version" ]] || fail "--version said: $(cat "$work/out")"

# Each list of arguments, and the one that it names as refused.
while IFS='|' read -r refused arguments; do
  read -ra arguments <<<"$arguments"
  status=0
  run "${arguments[@]}" || status=$?
  ((status == 2)) || fail "${arguments[*]} gave exit status $status: $(cat "$work/error")"
  [[ $(cat "$work/error") == "kingfall: unexpected argument $refused (kingfall --help tells the ones it takes)" ]] ||
    fail "${arguments[*]} said: $(cat "$work/error")"
  [[ ! -s $work/out ]] || fail "${arguments[*]} said on standard output: $(cat "$work/out")"
done <<'END'
-h|-h
--verbose|--verbose
level2|level2
--version|--help --version
extra|--version extra
--help|--help --help
END

# The box's own program is the game's, and writes nothing: without its words, or without a display
# to show the box on, it leaves with status 1. (Where the environment has no runtime folder, the
# Wayland library says so on its own.)
mkdir -m 700 "$work/runtime"
for arguments in "--message-box" "--message-box Kingfall" "--message-box Kingfall text 0"; do
  status=0
  XDG_RUNTIME_DIR=$work/runtime run $arguments || status=$?
  ((status == 1)) || fail "$arguments gave exit status $status"
  [[ ! -s $work/error && ! -s $work/out ]] || fail "$arguments said: $(cat "$work/error" "$work/out")"
done
