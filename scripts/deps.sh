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
# and GLFW plug-ins with their X input tests, the benchmarks, lint and the API reference.
VESK_TEST_PACKAGES=(googletest libgtest-dev clang-14 libclang-rt-14-dev libbenchmark-dev valgrind
                    libsdl2-dev libglfw3-dev xvfb xdotool x11-xkb-utils clang-tidy-14 doxygen libenet-dev librsvg2-bin
                    iproute2 python3 clang-format-14)

# The online example plays over the loopback address. A sandbox with a network namespace of its own
# may start with its loopback interface down (nothing sent to 127.0.0.1 arrives): bring it up where
# we may, as container runtimes do; elsewhere the example reports itself skipped.
vesk_loopback_up() {
  command -v ip >/dev/null || return 0
  ip -o link show lo 2>/dev/null | grep -q '<[^>]*\bUP\b' && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null && sudo -n true 2>/dev/null && sudo="sudo -n" || {
      echo "== the loopback interface is down and cannot be brought up here: the online example will be skipped"
      return 0
    }
  fi
  echo "== bringing the loopback interface up"
  $sudo ip link set lo up || echo "== could not: the online example will be skipped"
}
