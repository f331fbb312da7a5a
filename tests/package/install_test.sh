#!/usr/bin/env bash
# The package installed as a school's technician installs it: into a clean
# Debian 12 root made by debootstrap, with apt resolving its Depends from
# the archive. Then the programs answer, the journal's service is checked
# by systemd and started as its own user, and the exam session runs in the
# compositor without a screen (kiosk_test.sh). Screenshots of the session
# are left in BUILD_FOLDER/package-screens.
#   install_test.sh BUILD_FOLDER
# Needs root, debootstrap and the Debian archive; without them it is
# skipped (status 77), except in CI, where it fails.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() {
  if [ -n "${CI:-}" ]; then fail "$*"; fi
  echo "install: SKIPPED: $*" | tee "$report"
  exit 77
}

if [ "${1:-}" != --inside ]; then
  report="$(readlink -f "$1")/package-install-report.txt"
  [ "$(id -u)" -eq 0 ] || skip "installing into a clean root needs root"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  command -v unshare >/dev/null || skip "unshare is not installed"
  # The mounts the root needs live in a mount namespace of their own, so
  # that they go with the test however it ends.
  exec unshare --mount --propagation private bash "$0" --inside "$(readlink -f "$1")"
fi
build=$(readlink -f "$2")
# What the checks found, also kept for the end of `bash setup.sh test`.
report="$build/package-install-report.txt"
: >"$report"
say() { echo "install: $*" | tee -a "$report"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/sot-install.XXXXXX")
root="$work/root"
# The root's mounts go first, so that removing the root never reaches
# through them.
leave() {
  local m
  for m in dev/shm proc; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap leave EXIT
screens="$build/package-screens"
mkdir -p "$screens"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/sot_*.deb)
version=$(dpkg-deb -f "$deb" Version)

# The archive this machine installs from, as its apt sources name it.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\)[[:space:]]\+bookworm[[:space:]].*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1)
[ -n "$mirror" ] || skip "no Debian archive in this machine's apt sources"
# The base system's packages are kept in the build folder for the next run.
cache="$build/package-cache"
mkdir -p "$cache"
say "debootstrap bookworm from the archive of this machine's apt sources"
debootstrap --variant=minbase --cache-dir="$cache" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -20 "$work/debootstrap.log"; skip "debootstrap could not make a root (is the archive reachable?)"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp -r /etc/apt/sources.list* "$root/etc/apt/" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }

# The package and what it declares, nothing more; then the tools of the
# checks: systemd and man for the unit's check, the session's compositor
# (a Recommends), the screenshots, the process list.
say "installing $(basename "$deb") with its Depends"
in_root env DEBIAN_FRONTEND=noninteractive sh -c \
  "apt-get update -q && apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 \
  || { tail -30 "$work/apt.log"; fail "the package does not install in a clean root"; }
say "$(grep -c "^Setting up " "$work/apt.log") packages set up, sot among them"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  systemd man-db cage xwayland qt6-wayland grim wtype procps >"$work/apt-tools.log" 2>&1 \
  || { tail -30 "$work/apt-tools.log"; fail "the checks' tools do not install"; }

# The programs answer, on no screen at all.
[ "$(in_root sot --version)" = "sot (Система обробки тестів) $version" ] || fail "sot --version: $(in_root sot --version)"
in_root sot-kit --help | grep -q "sot-kit compile" || fail "sot-kit --help"
in_root sot-journal --help | grep -q -- "--port P" || fail "sot-journal --help"
in_root sot-kit --version | grep -q "$version" || fail "sot-kit --version"
in_root sot-journal --version | grep -q "$version" || fail "sot-journal --version"
say "$(in_root sot --version); sot-kit and sot-journal answer --help"

# The journal's service: the unit as systemd reads it, off by default, its
# own system user and folder.
if ! in_root systemd-analyze verify /lib/systemd/system/sot-journal.service >"$work/verify.log" 2>&1 ||
   [ -s "$work/verify.log" ]; then
  cat "$work/verify.log"
  fail "systemd-analyze verify"
fi
[ "$(in_root systemctl is-enabled sot-journal.service || true)" = disabled ] || fail "the service is enabled on install"
in_root getent passwd sot-journal | grep -q ":/var/lib/sot-journal:/usr/sbin/nologin$" || fail "no system user sot-journal"
[ "$(in_root stat -c %U:%a /var/lib/sot-journal)" = "sot-journal:750" ] || fail "the service's folder"
say "systemd-analyze verify sot-journal.service: clean; disabled; user sot-journal"
# Started as the service starts it, with the options file, on ports the
# system picks (others may be taken on this machine).
in_root sh -c "set -a; . /etc/default/sot-journal; SOT_JOURNAL_PORT=0; SOT_JOURNAL_HTTP=0; set +a
  cd /var/lib/sot-journal && exec timeout 3 setpriv --reuid=sot-journal --regid=sot-journal --init-groups \
  /usr/libexec/sot/sot-journal-service" >"$work/service.log" 2>&1 || true
grep -q "^listening on 127.0.0.1:[1-9]" "$work/service.log" || { cat "$work/service.log"; fail "the service does not start"; }
[ "$(in_root stat -c %U /var/lib/sot-journal/journal.sqlite)" = sot-journal ] || fail "the service's database"
say "the service's start script runs sot-journal as sot-journal: $(head -1 "$work/service.log")"

# The exam session.
cp "$here/kiosk_test.sh" "$root/tmp/kiosk_test.sh"
in_root bash /tmp/kiosk_test.sh /tmp/screens 2>&1 | grep -v '\[ERROR\]' | tee -a "$report" || fail "the exam session"
cp "$root"/tmp/screens/*.png "$screens/"
say "screenshots in $screens: $(cd "$screens" && ls | tr '\n' ' ')"

# Removing the package keeps the school's results.
in_root env DEBIAN_FRONTEND=noninteractive dpkg --purge sot >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "purge"; }
[ -f "$root/var/lib/sot-journal/journal.sqlite" ] || fail "a purge removed the journal's results"
say "ok: $(basename "$deb") in a clean Debian 12 root"
