# Sourced by scripts/test and scripts/play: makes sure the Debian packages a build needs are
# installed. As root it installs what is missing; otherwise it prints the exact command.
# An entry "a|b" is satisfied by either package (the JDK comes under several names).

pawfolio_need_packages() {
  local missing=() entry alt have
  for entry in "$@"; do
    have=""
    IFS='|' read -r -a alts <<<"$entry"
    for alt in "${alts[@]}"; do
      if dpkg -s "$alt" >/dev/null 2>&1; then have=1; break; fi
    done
    [ -n "$have" ] || missing+=("${alts[0]}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing Debian packages: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What building and playing the game needs (xdg-utils opens the privacy page from the title;
# espeak-ng and sox make the placeholder sounds, cairo and the emoji font draw its pictures,
# libstb-dev packs the atlas pages).
PAWFOLIO_BUILD_PACKAGES=(cmake g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-ttf-dev libtinyxml2-dev libgles-dev libegl-dev libcairo2-dev libstb-dev fonts-dejavu-core xdg-utils
  espeak-ng sox fonts-noto-color-emoji)
# What the benchmarks need on top of the build (scripts/bench).
PAWFOLIO_BENCH_PACKAGES=(libbenchmark-dev)
# And what the tests need on top: GoogleTest, Google Benchmark, a JDK for the JNI host's JVM
# test, Xvfb for a run with a real X server and xdotool to play in it with real input events,
# rapidxml for the test that holds the web build's particle-file reader to the desktop's.
PAWFOLIO_TEST_PACKAGES=(libgtest-dev libbenchmark-dev librapidxml-dev "default-jdk-headless|openjdk-17-jdk-headless"
  xvfb xauth xdotool)
# And what the web build needs (scripts/web): Debian's emscripten, the header-only image, font
# and XML readers, Python for the loopback server; and Chromium to test it (scripts/web-test).
PAWFOLIO_WEB_PACKAGES=(emscripten libstb-dev librapidxml-dev python3)
PAWFOLIO_WEB_TEST_PACKAGES=(chromium)
# The fuzz build of the README: clang and its fuzzer runtime (not needed by scripts/test).
PAWFOLIO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
