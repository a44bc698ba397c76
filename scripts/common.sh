# Shared by the run, test and bench commands.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# OSKEL_JOBS caps the parallel jobs (builds, tests, fuzzers) on a shared machine.
jobs=${OSKEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# configure BUILD_DIR [cmake options...]: configures once; later runs reuse the build, configured
# again only when an option given here has another value in the folder's cache (or none: an
# option added since the folder was made). Every build is made with clang: the players' game is
# built by the compiler the tests run under, so an order C++ leaves open (the arguments of one
# call) is the order the tests saw. A build folder made earlier by another compiler is
# configured afresh.
configure() {
  local dir=$1
  shift
  if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" "$dir/build.ninja"
  fi
  local current=1 option
  if [[ -f "$dir/build.ninja" ]]; then
    for option in "$@"; do
      if [[ $option =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] &&
         [[ "$(sed -n "s/^${BASH_REMATCH[1]}:[A-Z]*=//p" "$dir/CMakeCache.txt")" != "${BASH_REMATCH[3]}" ]]; then
        current=0
      fi
    done
  else
    current=0
  fi
  if ((!current)); then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@"
  fi
}

# The players' build (./scripts/run): CMake's Release flags (clang's -O3 and NDEBUG), the engine's
# and the game's libraries static, unity batches on. The test command's release tests and the long
# runs (walks, campaign, soak, playtest, benchmarks) are built with the same.
players_build=(-DCMAKE_BUILD_TYPE=Release -DOSKEL_SHARED_LIBS=OFF -DOSKEL_UNITY_BUILD=ON)

# Debian's Python 3 with the packages of packages.txt (another python3 earlier on PATH may lack
# them). The asset generators and their tests run with it.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
