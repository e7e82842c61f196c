#!/usr/bin/env bash
# Reads the manual page that the build in $1 installs as the manual reader does, which must find
# nothing to warn of, and checks that it names the version that the game gives.
set -euo pipefail
build=$1
page=$build/src/kingfall.6
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() {
  echo "FAILED: $1"
  exit 1
}

command -v groff >/dev/null || {
  echo "groff is not installed, so the manual page was not read"
  exit 0
}
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  # At the width of a narrow terminal, where lines are the likeliest to overflow.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=60 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns: $warnings"
fi
grep -q "^\.TH KINGFALL 6 [0-9-]* \"Kingfall $version\" \"Games\"$" "$page" ||
  fail "the page's title line is $(grep '^\.TH' "$page")"
