# Installs the Debian packages the build needs when any is missing.
# Sourced by run.sh and test.sh.
KORVENAL_PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-ttf-dev libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev libvorbis-dev libogg-dev libstb-dev libgtest-dev
  libgmock-dev libbenchmark-dev fonts-dejavu-core"

korvenal_install_deps() {
  local missing=""
  for p in $KORVENAL_PACKAGES; do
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
