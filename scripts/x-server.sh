# Sourced by scripts/with-display and by the whole-game tests: start_x_server SIZE FOLDER starts a
# virtual X server, WIDTHxHEIGHT pixels with 24-bit colour, in the background as $server, on a free
# display of the range that KINGFALL_DISPLAYS gives (FIRST-LAST, by default 100-299, above the
# numbers that a desktop takes), and exports its DISPLAY. FOLDER holds the server's log. The server
# ends when the shell that started it ends, however that ends.
start_x_server() {
  local size=$1 folder=$2 range=${KINGFALL_DISPLAYS:-100-299}
  if [[ ! $range =~ ^([0-9]+)-([0-9]+)$ ]] || ((BASH_REMATCH[1] > BASH_REMATCH[2])); then
    echo "KINGFALL_DISPLAYS is \"$range\", where it should be FIRST-LAST, as 100-299" >&2
    return 1
  fi
  local first=${BASH_REMATCH[1]} count=$((BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
  # Tests that start at the same moment begin their search at different numbers. A number that
  # another server holds, or takes first, makes this one fail at once, and the next is tried.
  local offset=$((RANDOM * 32768 + RANDOM)) tried number
  for ((tried = 0; tried < count; tried++)); do
    number=$((first + (offset + tried) % count))
    [[ ! -e /tmp/.X$number-lock ]] || continue
    rm -f "$folder/x-ready"
    mkfifo "$folder/x-ready"
    # By default the server starts afresh whenever its last client leaves, and refuses connections
    # meanwhile: a test that starts one program after another would find it gone now and then. In a
    # session of its own, it is not ended by a Ctrl-C or a hang-up of the terminal before the
    # programs on it are, which would have them leave for want of a display.
    setpriv --pdeathsig TERM setsid Xvfb ":$number" -displayfd 3 -screen 0 "${size}x24" \
      -nolisten tcp -noreset 3>"$folder/x-ready" 2>"$folder/x-log" &
    server=$!
    # The server writes its number once it takes connections, and the pipe ends empty if it fails.
    if read -r _ <"$folder/x-ready"; then
      export DISPLAY=:$number
      return 0
    fi
    wait "$server" 2>/dev/null || true
  done
  echo "No X server could start on a display from :${range/-/ to :}. The last said:" >&2
  cat "$folder/x-log" >&2
  return 1
}
