#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-charts-dev qt6-declarative-dev qt6-translations-l10n qt6-svg-dev libgl1-mesa-dev
  breeze-icon-theme
  libsodium-dev libxlsxwriter-dev libfreexl-dev libminizip-dev libsqlite3-dev
  fonts-wqy-microhei fonts-wqy-zenhei
  postgresql postgresql-client sqlite3
  xvfb xauth imagemagick poppler-utils xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The packaged cluster is not used: tests start their own server on loopback.
if command -v pg_lsclusters >/dev/null && pg_lsclusters -h 2>/dev/null | grep -q online; then
  "${sudo_cmd[@]}" service postgresql stop >/dev/null 2>&1 || true
fi
