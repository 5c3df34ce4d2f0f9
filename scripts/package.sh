#!/usr/bin/env bash
# Builds the Debian package velmora_<version>_<arch>.deb: VelmoraGL,
# VelmoraSetup, velmora, libOstrakon.so, the report templates, the import
# samples, the menu entry and its icon. The libraries it uses come as the
# package's dependencies, never inside it.
#   scripts/package.sh                      build/, package in build/package/
#   scripts/package.sh <build> [<output>]   an existing or new build folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/package}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" \
  --target VelmoraGL VelmoraSetup velmora Ostrakon velmora_qr velmora_samples velmora_icons
mkdir -p "$out"
rm -f "$out"/velmora_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
ls "$out"/velmora_*.deb
