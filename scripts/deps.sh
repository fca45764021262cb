# Installs the Debian packages the build needs when any is missing.
# Sourced by run.sh and test.sh.
KORVENAL_PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-ttf-dev libx11-dev libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev libvorbis-dev libogg-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core"
# The tests also run the real window on a virtual X display, with and
# without a window manager, and draw in it with SDL's OpenGL renderer on
# Mesa's software GL; LLVM's linker links their programs faster.
KORVENAL_TEST_PACKAGES="xvfb openbox libgl1-mesa-dri libglx-mesa0 lld"

# korvenal_install_deps [tests]: the build's packages, and the tests' with "tests".
korvenal_install_deps() {
  local missing="" wanted="$KORVENAL_PACKAGES"
  [ "${1:-}" = "tests" ] && wanted="$wanted $KORVENAL_TEST_PACKAGES"
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q $missing
}

korvenal_jobs() {
  nproc 2>/dev/null || echo 2
}
