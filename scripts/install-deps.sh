#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kivo need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6opengl6-dev
  qt6-svg-dev  # QSvgGenerator: the graph saved and copied as SVG
  libgl-dev libglu1-mesa-dev freeglut3-dev libx11-dev
  libjpeg-dev libpng-dev zlib1g-dev libtomlplusplus-dev
  libfontconfig-dev  # the drawing commands find their one font through fontconfig
  libeigen3-dev
  libboost-dev  # Boost.Odeint: the adaptive and stiff methods
  libgtest-dev libbenchmark-dev
  parallel  # GNU parallel: the suite runs shards of kivo sweep with it
  xvfb xauth fonts-dejavu-core
  poppler-utils  # pdftotext: the printing tests read the pages they print to PDF
  desktop-file-utils shared-mime-info python3
  clang libclang-rt-14-dev  # libFuzzer: the fuzz targets (scripts/fuzz.sh)
  gnuplot-nox xppaut  # the peers bench_batch_peers runs beside kivo render and kivo solve
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
