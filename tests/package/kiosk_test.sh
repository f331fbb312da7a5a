#!/usr/bin/env bash
# The exam session as a pupil meets it, in Debian's cage on its headless
# back end (no screen, no input devices), inside a root where the package
# is installed: what an ordinary Wayland desktop is told, the program alone
# in the session, and the session's end with the program's. Screenshots are
# taken through the compositor (grim) into OUT_FOLDER to be looked at.
#   kiosk_test.sh OUT_FOLDER        (as root; the compositor runs as a pupil)
set -euo pipefail
out=$1
mkdir -p "$out"
fail() {
  echo "FAIL: $*" >&2
  ps -u pupil -o pid,ppid,stat,args >&2 || true
  exit 1
}
say() { echo "kiosk: $*"; }

id pupil >/dev/null 2>&1 || useradd -m -s /bin/sh pupil
home=/home/pupil
run=/tmp/kiosk-run
work=$(mktemp -d)
chown pupil:pupil "$work"
trap 'pkill -u pupil 2>/dev/null || true; rm -rf "$work" "$run"' EXIT

as_pupil() {
  setpriv --reuid=pupil --regid=pupil --init-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$run" LANG=C.UTF-8 "$@"
}
# Starts a session as the pupil in the background; $session is its process.
start_session() {
  rm -rf "$run"
  install -d -o pupil -g pupil -m 700 "$run"
  setpriv --reuid=pupil --regid=pupil --init-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$run" LANG=C.UTF-8 "${compositor[@]}" "$@" \
    2>"$work/session.err" &
  session=$!
}
# The headless back end draws with pixman. Its single output would be handed
# a full-screen window's own buffer, which the screen copy then reads as
# black; with a second output beside it the compositor draws every frame.
compositor=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2
            XDG_SESSION_TYPE=wayland)

program_in() { pgrep -P "$1" -x sot || true; } # SESSION: the program the compositor runs
descendants() { # PID: the names of every process below it
  local p
  for p in $(pgrep -P "$1" || true); do
    cat "/proc/$p/comm" 2>/dev/null || true
    descendants "$p"
  done
}
# A screenshot of the output the program stands on; true once it shows more than a flat
# colour (whose PNG is a few kilobytes, where the program's screen is some
# hundreds).
shot() { # NAME
  as_pupil WAYLAND_DISPLAY=wayland-0 grim -g "0,0 1280x720" "$work/$1.png" 2>>"$work/grim.err" || return 1
  cp "$work/$1.png" "$out/$1.png"
  [ "$(stat -c %s "$work/$1.png")" -gt 50000 ]
}
wait_for_screen() { # NAME
  local k
  for k in $(seq 1 60); do
    [ -S "$run/wayland-0" ] && shot "$1" && return 0
    sleep 0.5
  done
  fail "the screen $1 stayed empty: $(cat "$work/session.err" 2>/dev/null)"
}
wait_gone() { # PID SECONDS
  local k
  for k in $(seq 1 $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

session=/usr/share/wayland-sessions/ua.school.sot-exam.desktop
exec_line=$(sed -n 's/^Exec=//p' "$session")
try_exec=$(sed -n 's/^TryExec=//p' "$session")
[ -x "$exec_line" ] || fail "the session's Exec is no program: $exec_line"
command -v "$try_exec" >/dev/null || fail "the session's TryExec $try_exec is not installed"

# 1. An ordinary Wayland desktop (here: the compositor without the exam
# session's start): the program says once that it cannot lock it.
say "a Wayland desktop"
start_session cage -- /usr/bin/sot
desktop=$session
wait_for_screen wayland-desktop
sleep 5
shot wayland-desktop || true
# The message box stands in the middle of both outputs: the whole of them.
as_pupil WAYLAND_DISPLAY=wayland-0 grim "$work/wayland-desktop-whole.png" && cp "$work/wayland-desktop-whole.png" "$out/"
grep -q "cannot be locked on Wayland" "$work/session.err" || fail "no word of the missing lock: $(cat "$work/session.err")"
[ "$(grep -c "cannot be locked on Wayland" "$work/session.err")" -eq 1 ] || fail "the missing lock was told more than once"
kill "$(program_in "$desktop")"
wait_gone "$desktop" 10 || fail "the compositor stayed after the program"

# 2. The exam session from the login screen's entry: the program alone,
# nothing said, nothing else running, and the session gone with the program.
say "the exam session"
start_session "$exec_line"
exam=$session
wait_for_screen exam-session
sleep 5
shot exam-session || true
! grep -q "cannot be locked" "$work/session.err" || fail "the exam session was told it cannot be locked"
[ "$(cat "/proc/$exam/comm")" = cage ] || fail "the session is not the compositor: $(cat "/proc/$exam/comm")"
tr '\0' ' ' <"/proc/$exam/cmdline" | grep -q -- " -s " && fail "the session lets the pupil switch consoles"
others=$(descendants "$exam" | grep -v -x -e sot -e Xwayland || true)
[ -z "$others" ] || fail "more than the program runs in the session: $others"
descendants "$exam" | grep -q -x sot || fail "the program does not run in the session"
# Debian 12's cage offers no virtual keyboard or pointer, and has no input
# devices here: input cannot reach the program in this test (see the
# package test, which takes the installed program through a run on X11).
if as_pupil WAYLAND_DISPLAY=wayland-0 wtype "" 2>"$work/wtype.err"; then
  say "wtype reaches the compositor"
else
  say "wtype: $(cat "$work/wtype.err")"
fi
kill "$(program_in "$exam")"
wait_gone "$exam" 10 || fail "the session outlived the program"
wait "$exam" || fail "the session ended with a failure"

# 3. Where Qt's Wayland plugin is missing the session runs the program
# through the compositor's Xwayland: the program shows there as well, and
# the session still ends with it.
say "the exam session through Xwayland"
start_session QT_QPA_PLATFORM=xcb "$exec_line"
exam=$session
wait_for_screen exam-session-x11
sot=$(program_in "$exam")
tr '\0' '\n' <"/proc/$sot/environ" | grep -q '^DISPLAY=' || fail "the program is not on Xwayland"
kill "$sot"
wait_gone "$exam" 10 || fail "the session outlived the program"

say "ok"
