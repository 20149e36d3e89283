#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3 time lld
  # libraries the app links
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libmpv-dev libcurl4-openssl-dev libsqlite3-dev libmosquitto-dev
  libspdlog-dev nlohmann-json3-dev libfontconfig-dev libpng-dev
  # the fuzz targets (tools/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  nginx-light mosquitto curl wget mpv xvfb libx11-dev x11-utils xterm
  # the OTLP bodies checked against the protobuf schema
  protobuf-compiler python3-protobuf
  # the install tree's validators and the Debian package's computed dependencies
  desktop-file-utils appstream groff-base dpkg-dev lintian
  # sample content generation and the fonts the app draws with (Noto for Arabic,
  # Devanagari, Chinese and Japanese); hb-view draws the shaping tests' reference pictures
  ffmpeg sox espeak-ng imagemagick fonts-comic-neue fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libharfbuzz-bin
  # the translated texts (xgettext, msgfmt) and the languages' conventions (numbers, day names)
  gettext libicu-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
