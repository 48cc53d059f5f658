# Sourced by ./run, ./test and .ci/run: installs what a fresh Debian machine lacks and
# configures and builds a build folder.

TINTARA_PACKAGES=(cmake ninja-build g++ libgtest-dev libbenchmark-dev liblcms2-dev liblcms2-utils
  qt6-base-dev fonts-dejavu-core
  libtiff-dev libtiff-tools libpng-dev libjpeg-dev imagemagick python3-pil argyll pkg-config man-db
  icc-profiles-free
  colord-data ghostscript clang libclang-rt-14-dev)

tintara_install() {
  local missing=()
  for p in "${TINTARA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "tintara: installing ${missing[*]}" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "tintara: please install these Debian packages: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -q "${missing[@]}" >&2 ||
    { $sudo apt-get update -q >&2 && $sudo apt-get install -y -q "${missing[@]}" >&2; }
}

# tintara_build DIR [cmake options...]
tintara_build() {
  local dir=$1
  shift
  cmake -S "$TINTARA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
