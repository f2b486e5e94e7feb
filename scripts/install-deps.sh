#!/usr/bin/env bash
# Installs every Debian package the build and the tests use. Idempotent and quiet:
# when every package is already present it does nothing, otherwise it runs
# `apt-get update` once and installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev
  libluajit2-5.1-dev
  libboost1.81-dev
  nlohmann-json3-dev
  libtomlplusplus-dev
  libcli11-dev
  libssl-dev
  libcurl4-openssl-dev
  libngtcp2-dev libngtcp2-crypto-gnutls-dev libgnutls28-dev
  libbullet-dev
  libglm-dev
  libpng-dev
  libvorbis-dev
  libicu-dev
)

# `--fuzz` adds the compiler of the libFuzzer targets; `--test` adds the headless browser of
# the interop tests, the fuzzing header that the fuzz targets' replay tests compile with and the
# fuzz build's compiler, with which the test fuzz_warnings checks sources.
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang-16 libclang-rt-16-dev) ;;
    --test) packages+=(chromium libclang-rt-16-dev clang-16) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
