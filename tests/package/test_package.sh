#!/usr/bin/env bash
# The Debian package builds and holds what a workstation needs. Where this
# runs as root and apt can install it, it installs with its dependencies, the
# installed programs keep their database and settings in a fresh home folder,
# and removing the package leaves that folder. The package is never left
# installed, and one that was installed before is never touched.
# Usage: test_package.sh <source folder> <build folder>
set -euo pipefail
src="$1"
build="$2"
work="$(mktemp -d /tmp/velmora-package.XXXXXX)"
installed=0
gui=""
cleanup() {
  [ -n "$gui" ] && kill "$gui" 2>/dev/null || true
  if [ "$installed" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 velmora >/dev/null 2>&1 \
      || dpkg --purge velmora >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/scripts/package.sh" "$build" "$work/out" >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "scripts/package.sh"; }
debs=("$work"/out/velmora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "scripts/package.sh made no single velmora_*.deb"
deb="${debs[0]}"

# What the package holds.
dpkg-deb --contents "$deb" | awk '{print substr($6, 2)}' >"$work/contents"
expected=(/usr/bin/VelmoraGL /usr/bin/VelmoraSetup /usr/bin/velmora /usr/lib/velmora/libOstrakon.so
  /usr/share/applications/velmora.desktop /usr/share/icons/hicolor/scalable/apps/velmora.svg)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png")
done
for f in "$src"/Qr/*.json; do expected+=("/usr/share/velmora/Qr/$(basename "$f")"); done
for f in "$src"/samples/sample*.xls*; do expected+=("/usr/share/velmora/samples/$(basename "$f")"); done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
! grep -E '/libQt6|/libsqlite|/libsodium|/libxlsxwriter|/libfreexl|/libpq' "$work/contents" \
  || fail "the package carries its own copy of a library"
depends="$(dpkg-deb --field "$deb" Depends)"
for p in libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql; do
  grep -q "\b$p\b" <<<"$depends" || fail "Depends does not name $p: $depends"
done
dpkg-deb -x "$deb" "$work/tree"
desktop="$(cat "$work/tree/usr/share/applications/velmora.desktop")"
for line in '^Exec=VelmoraGL$' '^Icon=velmora$' '^Categories=.*Office;' '^Name\[zh_CN\]=.*[^ -~]' '^Comment\[zh_CN\]=.*[^ -~]'; do
  grep -qP "$line" <<<"$desktop" || fail "the desktop entry has no line $line"
done
echo "package: $(basename "$deb") holds the ${#expected[@]} files expected"

# Installing it.
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: installing the package is not tried"
  exit 0
fi
is_installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
if is_installed velmora; then
  echo "velmora is installed on this machine already: left as it is, installing is not tried"
  exit 0
fi
cd "$work/out"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -qq --simulate -o DPkg::Lock::Timeout=300 ./"$(basename "$deb")" >"$work/apt.log" 2>&1; then
  echo "apt-get cannot install here, installing the package is not tried:"
  tail -n 5 "$work/apt.log"
  exit 0
fi
installed=1
apt-get install -y -qq -o DPkg::Lock::Timeout=300 ./"$(basename "$deb")" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log" >&2; fail "apt-get install"; }
# Every dependency is there (the first alternative that is installed).
IFS=',' read -ra wanted <<<"$depends"
for w in "${wanted[@]}"; do
  ok=0
  IFS='|' read -ra alternatives <<<"$w"
  for a in "${alternatives[@]}"; do
    name="$(awk '{print $1}' <<<"$a")"
    is_installed "$name" && ok=1
  done
  [ "$ok" -eq 1 ] || fail "dependency not installed: $w"
done
libraries="$(ldd /usr/bin/VelmoraGL /usr/bin/VelmoraSetup /usr/bin/velmora)"
grep -qE "libOstrakon.so => /usr/(bin/\.\./)?lib/velmora/libOstrakon.so" <<<"$libraries" \
  || fail "the programs do not load the installed libOstrakon.so"
! grep "not found" <<<"$libraries" || fail "a library is missing"

# The installed programs with a fresh home folder, as a user starts them.
home="$work/home"
mkdir -p "$home"
as_user() { env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"; }
db="$home/.local/share/velmora/data/Velmora.db"
[ "$(as_user sh -c 'command -v VelmoraSetup')" = /usr/bin/VelmoraSetup ] || fail "VelmoraSetup is not /usr/bin/VelmoraSetup"
as_user VelmoraSetup >"$work/setup.log" 2>&1 || { cat "$work/setup.log" >&2; fail "VelmoraSetup"; }
grep -qF "created $db" "$work/setup.log" || { cat "$work/setup.log" >&2; fail "VelmoraSetup did not create $db"; }
[ -f "$home/.config/velmora/Config.ini" ] || fail "no Config.ini in the user's config folder"
as_user velmora list >"$work/list.log" 2>&1 || { cat "$work/list.log" >&2; fail "velmora list"; }
grep -q TfrmCaiGouTotalTJ "$work/list.log" || fail "velmora list lists no statistics"
# The command line finds the same database: a backup of it.
as_user velmora backup --folder "$home/backup" >"$work/backup.log" 2>&1 || { cat "$work/backup.log" >&2; fail "velmora backup"; }
ls "$home"/backup/dp*.back >/dev/null || fail "velmora backup wrote no backup"
# The delivered templates are read where the package put them.
[ ! -e "$home/.local/share/velmora/Qr" ] || fail "templates were copied into the home folder"

# A database of an earlier version is brought up to date when the program
# starts, as from the desktop entry.
sqlite3 "$db" "DROP INDEX ix_t_client_name"
as_user sh -c 'exec VelmoraGL' >"$work/gui.log" 2>&1 &
gui=$!
for _ in $(seq 1 120); do
  [ -n "$(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE name = 'ix_t_client_name'" 2>/dev/null)" ] && break
  kill -0 "$gui" 2>/dev/null || { cat "$work/gui.log" >&2; fail "VelmoraGL ended at start"; }
  sleep 1
done
kill -0 "$gui" 2>/dev/null || { cat "$work/gui.log" >&2; fail "VelmoraGL ended at start"; }
kill "$gui"; wait "$gui" 2>/dev/null || true; gui=""
[ -n "$(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE name = 'ix_t_client_name'")" ] \
  || fail "starting VelmoraGL did not upgrade the database"

# Removing the package, and purging it, keeps the user's folders.
for how in remove purge; do
  apt-get "$how" -y -qq -o DPkg::Lock::Timeout=300 velmora >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get $how"; }
  [ ! -e /usr/bin/VelmoraGL ] && [ ! -e /usr/share/velmora ] || fail "files left after apt-get $how"
  [ -s "$db" ] && [ -f "$home/.config/velmora/Config.ini" ] || fail "apt-get $how took the user's files"
done
installed=0
echo "package: installed with its dependencies, ran from /usr/bin in a fresh home folder, removed and purged leaving the home folder's files"
