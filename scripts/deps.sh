# scripts/deps.sh
# Sourced by the other scripts: installs the Debian packages they use when any are missing.

# vesk_require_packages PACKAGE...: installs what is missing, as root or through sudo.
vesk_require_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: these Debian packages are missing: ${missing[*]}" >&2
      echo "       install them as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "== installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and running the library needs: all that scripts/demo installs.
VESK_BUILD_PACKAGES=(cmake ninja-build g++ libboost-dev pkg-config)
# What the test script needs beside: the tests, the sanitizers and the fuzzer, memcheck, the SDL
# plug-in with its X input tests, the benchmarks, lint and the API reference.
VESK_TEST_PACKAGES=(googletest libgtest-dev clang-14 libclang-rt-14-dev libbenchmark-dev valgrind
                    libsdl2-dev xvfb xdotool x11-xkb-utils clang-tidy-14 doxygen libenet-dev librsvg2-bin)
