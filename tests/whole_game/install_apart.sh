# For the tests that install the game, sourced. `cmake --install` writes the list of what it
# installed into the build folder that it installs from, and a player's build folder holds the list
# by which the player removes their own install. So the tests install what the build under test made
# from a build folder of their own, and check that the player's list is as it was.

# The build under test's list as it was, or "none".
manifest_of() { cksum <"$1/install_manifest.txt" 2>/dev/null || echo none; }

# Configures, in $2, the install rules of the source that built $1, laid out as $1 is, with any
# further settings that follow, and gives it the program and the pictures and sounds that $1 made.
install_rules_apart() {
  local build=$1 apart=$2 setting
  shift 2
  local settings=()
  for setting in Kingfall_SOURCE_DIR CMAKE_INSTALL_BINDIR CMAKE_INSTALL_DATADIR; do
    settings+=("$(sed -n "s/^$setting:[A-Z]*=//p" "$build/CMakeCache.txt")")
  done
  cmake -S "${settings[0]}" -B "$apart" -G Ninja -DKINGFALL_CHECKS=OFF \
    -DCMAKE_INSTALL_BINDIR="${settings[1]}" -DCMAKE_INSTALL_DATADIR="${settings[2]}" "$@" >/dev/null
  cp -al "$build/kingfall" "$build/assets" "$apart/" 2>/dev/null ||
    cp -a "$build/kingfall" "$build/assets" "$apart/"
}
