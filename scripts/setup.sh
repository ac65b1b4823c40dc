#!/usr/bin/env bash
# Installs the Debian packages the build, the system and its tests need, when
# any is missing (as root, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libsqlite3-dev sqlite3
  libboost-dev nlohmann-json3-dev
  libsodium-dev
  chromium
)
# Node.js and npm run the browser tests; a machine that has its own Node.js keeps it.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing packages and neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

# A freshly booted machine often runs its own apt (unattended upgrades) for a
# while: wait for its lock up to CORVANE_APT_WAIT seconds, then say who holds it.
lock_wait="${CORVANE_APT_WAIT:-600}"
deadline=$((SECONDS + lock_wait))
apt_log="$(mktemp)"
trap 'rm -f "$apt_log"' EXIT
apt_get() {
  local said=""
  while true; do
    local left=$((deadline - SECONDS))
    ((left < 0)) && left=0
    if "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$apt_log"; then
      cat "$apt_log" >&2
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to (acquire|lock)' "$apt_log"; then
      cat "$apt_log" >&2
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "setup: another package manager still holds the package lock after ${lock_wait} s:" >&2
      grep -iE 'lock' "$apt_log" | head -n 2 >&2
      echo "setup: let it finish (or stop it), then run this again; CORVANE_APT_WAIT sets the wait in seconds." >&2
      return 1
    fi
    [ -z "$said" ] && echo "setup: another package manager holds the package lock; waiting up to $left s..." >&2
    said=1
    sleep $((left < 5 ? (left > 0 ? left : 1) : 5))
  done
}
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
