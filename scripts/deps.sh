#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# As root this runs apt-get; otherwise it prints the apt-get line and fails.
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev libvterm-dev ghostscript poppler-utils qpdf libsqlite3-dev
          libcups2-dev cups-daemon cups-client clang-16 libclang-rt-16-dev
          nodejs libxml2-utils)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
