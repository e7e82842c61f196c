#!/usr/bin/env bash
# Reads the manual page that the build in $1 installs as the manual reader does, which must find
# nothing to warn of, and checks that it names the version that the game gives.
set -euo pipefail
build=$1
page=$build/src/kingfall.6
source "$(dirname "$0")/common.sh"
version=$(built_version)

command -v groff >/dev/null || skip "groff is not installed, so the manual page was not read"
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  # At the width of a narrow terminal, where lines are the likeliest to overflow.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=60 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns: $warnings"
fi
grep -q "^\.TH KINGFALL 6 [0-9-]* \"Kingfall $version\" \"Games\"$" "$page" ||
  fail "the page's title line is $(grep '^\.TH' "$page")"

# A path copied from the page must be the path: at every width of a terminal, from a narrow one to a
# wide one, no word is hyphenated, and each word that names a path or file stands whole on a line.
at_width() { LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL="$1n" "$page" 2>/dev/null; }
paths=$(at_width 1000 | grep -oE '[^[:space:]]*(/|\.json)[^[:space:]]*' | sort -u)
[[ $paths == *"~/.local/share/kingfall/"* ]] || fail "the page names no progress folder: $paths"
for width in $(seq 48 118); do
  at_width "$width" >"$work/page"
  hyphenated=$(grep -E '([[:alpha:]]-|‐)$' "$work/page" || true)
  [[ -z $hyphenated ]] || fail "at $width columns, a word is hyphenated: $hyphenated"
  words=$(tr -s '[:space:]' '\n' <"$work/page")
  while read -r path; do
    grep -qxF -- "$path" <<<"$words" || fail "at $width columns, $path is split"
  done <<<"$paths"
done
