#!/usr/bin/env bash
# Installs the Debian 12 packages Celvan builds and tests with.
# Idempotent: packages already installed are skipped, and apt is not touched
# at all when nothing is missing. Runs as root, or through sudo when present.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev
  libopenimageio-dev liblcms2-dev libtiff-dev libpng-dev libopenexr-dev
  libopencv-imgproc-dev
  libsane-dev sane-utils
  libcmark-gfm-dev libcmark-gfm-extensions-dev cmark-gfm
  xvfb xauth openbox poppler-utils mpv
  clang-14 libclang-rt-14-dev
  slurm-wlm munge
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
    exit 1
  fi
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
