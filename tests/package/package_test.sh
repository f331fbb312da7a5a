#!/usr/bin/env bash
# The Debian package, built from this build and checked from outside: what
# lintian says of it, its files and control data, the desktop entries, the
# metainfo and the manual pages, and the programs run from a root it is
# extracted into, as a school would get them: on no screen, and on a
# virtual X screen, where a pupil takes a run to its result file.
# (install_test.sh installs it into a clean Debian root.)
#   package_test.sh BUILD_FOLDER
set -euo pipefail
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'kill "${sot_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# What the checks found, also kept for the end of `bash setup.sh test`.
report="$build/package-report.txt"
: >"$report"
tell() { tee -a "$report"; }
# A checker CI always has; elsewhere a missing one is said and passed over.
have() {
  command -v "$1" >/dev/null && return 0
  [ -z "${CI:-}" ] || fail "$1 is not installed"
  echo "not checked: $1 is not installed"
  return 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/sot_*.deb)
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' >"$work/files"
version=$(dpkg-deb -f "$deb" Version)

# Debian's own checks of a package: no error, warning or information,
# the pedantic ones shown as well; overrides carry their reasons.
if have lintian; then
  status=0
  lintian --fail-on error,warning,info --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v "root privileges" "$work/lintian.log" >"$work/lintian.tags" || true
  { echo "lintian $(lintian --print-version) --display-info --pedantic on $(basename "$deb"): $(wc -l <"$work/lintian.tags") tags"
    cat "$work/lintian.tags"; } | tell
  [ "$status" -eq 0 ] || fail "lintian"
fi

for f in usr/bin/sot usr/bin/sot-kit usr/bin/sot-journal \
         usr/share/applications/ua.school.sot.desktop usr/share/wayland-sessions/ua.school.sot-exam.desktop \
         usr/libexec/sot/sot-exam-session usr/libexec/sot/sot-journal-service \
         lib/systemd/system/sot-journal.service etc/default/sot-journal etc/default/sot-exam \
         usr/lib/sysusers.d/sot-journal.conf usr/share/doc/sot/copyright usr/share/doc/sot/changelog.gz \
         usr/share/metainfo/ua.school.sot.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/ua.school.sot.svg \
         usr/share/icons/hicolor/256x256/apps/ua.school.sot.png \
         usr/share/man/man1/sot.1.gz usr/share/man/man1/sot-kit.1.gz usr/share/man/man1/sot-journal.1.gz \
         usr/share/sot/school/Decor/install.ini usr/share/doc/sot/teacher-guide.md usr/share/doc/sot/images/start.png; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
# Every file the build laid out in its sample is packaged, and nothing a run left there.
(cd "$build/school" && find . -type f ! -name '*.rez' ! -name 'Monitor.dm' ! -name '*.jrn' ! -name '*.tmp~' \
   ! -path './REZULT/*' ! -path './Decor/cache/*' | sed 's|^\./|usr/share/sot/school/|') | sort >"$work/laid-out"
comm -23 "$work/laid-out" <(sort "$work/files") >"$work/missing"
[ ! -s "$work/missing" ] || fail "laid out but not packaged: $(cat "$work/missing")"
! grep -E '\.rez$|/Monitor\.dm$|\.jrn$|/REZULT/' "$work/files" || fail "results of a run are in the package"

# This build's painted picture list, and only it.
[ "$(grep -c '^usr/lib/sot/pictures/pictures-[0-9]*\.raw$' "$work/files")" -eq 1 ] || fail "the picture list is not shipped once"
! grep -q "Decor/cache" "$work/files" || fail "a kept look is in the package"

# What each program needs for its main job is a dependency: the journal's
# default store, the platform and media plugins with the media back end,
# the keymaps, every font of the font catalogue.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libqt6widgets6 libqt6network6 libqt6sql6-sqlite libqt6gui6 libqt6multimedia6 xkb-data \
         gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-liberation2 fonts-dejavu-core fonts-wine \
         fonts-crosextra-carlito fonts-comic-neue adduser; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in cage xwayland qt6-wayland; do
  [[ ", $recommends," == *", $p,"* ]] || fail "Recommends lacks $p: $recommends"
done
# The long description does not repeat the summary.
[ "$(dpkg-deb -f "$deb" Description | sed -n 2p | sed 's/^ //')" != "$(dpkg-deb -f "$deb" Description | head -1)" ] \
  || fail "the description repeats its summary"
grep -qx "/etc/default/sot-journal" <(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles) || fail "the options are no conffile"

root="$work/root"
dpkg -x "$deb" "$root"
entry="$root/usr/share/applications/ua.school.sot.desktop"
if have desktop-file-validate; then
  for e in "$entry" "$root/usr/share/wayland-sessions/ua.school.sot-exam.desktop"; do
    desktop-file-validate "$e" || fail "desktop entry $(basename "$e")"
  done
  echo "desktop-file-validate: both entries clean" | tell
fi
grep -qx "Name=Система обробки тестів (іспит)" "$root/usr/share/wayland-sessions/ua.school.sot-exam.desktop" \
  || fail "the exam session's name"
grep -qx "Exec=/usr/libexec/sot/sot-exam-session" "$root/usr/share/wayland-sessions/ua.school.sot-exam.desktop" \
  || fail "the exam session's command"
grep -q "exec cage -- /usr/bin/sot" "$root/usr/libexec/sot/sot-exam-session" || fail "the exam session runs no cage"
metainfo="$root/usr/share/metainfo/ua.school.sot.metainfo.xml"
if have appstreamcli; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "metainfo"; }
  sed 's/^/appstreamcli: /' "$work/appstream.log" | grep -v ': $' | tell
  ! grep -qE "^(E|W):" "$work/appstream.log" || fail "metainfo warnings"
fi
for tag in "<project_license>GPL-3.0-or-later</project_license>" "<url type=\"homepage\">" "<developer_name>" \
           "<screenshot type=\"default\">" "<launchable type=\"desktop-id\">ua.school.sot.desktop</launchable>"; do
  grep -qF "$tag" "$metainfo" || fail "the metainfo lacks $tag"
done

# One release date and version for the changelog, the metainfo and the manual pages.
zcat "$root/usr/share/doc/sot/changelog.gz" | head -1 | grep -q "^sot ($version) " || fail "the changelog's version"
released=$(date -u -d "$(zcat "$root/usr/share/doc/sot/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)" +%F)
grep -qF "<release version=\"$version\" date=\"$released\"/>" "$metainfo" || fail "the metainfo's release"
# The manual pages read in a UTF-8 terminal, without a warning of the formatter.
for page in sot sot-kit sot-journal; do
  file="$root/usr/share/man/man1/$page.1.gz"
  zcat "$file" | grep -q "^\.TH [A-Z-]* 1 \"$released\" \"sot $version\"" || fail "manual page $page: its date and version"
  if have man; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warn" || fail "man $page"
    [ ! -s "$work/$page.warn" ] || { cat "$work/$page.warn"; fail "man $page warns"; }
    grep -q "Система обробки тестів" "$work/$page.txt" || fail "man $page does not read in UTF-8"
  fi
done

# One spelling of the name, with the Cyrillic і, in everything the package shows.
latin=$(printf 'тест\x69в')
for f in "$entry" "$root/usr/share/wayland-sessions/ua.school.sot-exam.desktop" "$metainfo" \
         "$root/usr/bin/sot" "$root/usr/bin/sot-kit" "$root/usr/bin/sot-journal" "$root/usr/share/doc/sot/teacher-guide.md"; do
  ! grep -q "$latin" "$f" || fail "$(basename "$f") spells the name with a Latin i"
done
for page in sot sot-kit sot-journal; do
  ! zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "$latin" || fail "man $page spells the name with a Latin i"
done

# The programs' command lines, on no screen at all: the help on the output
# with status 0, the version, and a wrong option's usage on the error output.
sot="$root/usr/bin/sot"
for program in sot sot-kit sot-journal; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --help >"$work/help" 2>"$work/help.err" || status=$?
  [ "$status" -eq 0 ] && grep -q "^usage: $program" "$work/help" && [ ! -s "$work/help.err" ] || fail "$program --help: $status"
  [ "$("$root/usr/bin/$program" --version)" = "$program (Система обробки тестів) $version" ] || fail "$program --version"
done
"$sot" --help | grep -q -- "--folder DIR" || fail "sot --help"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$sot" --bogus >"$work/bogus.out" 2>"$work/bogus.err" || status=$?
[ "$status" -eq 2 ] && grep -q "^usage: sot" "$work/bogus.err" && [ ! -s "$work/bogus.out" ] || fail "sot --bogus: $status $(cat "$work/bogus.err")"
# The toolkit's own options are still its own: -platform chooses the screen.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$sot" -platform offscreen --folder "$work/no-such-folder" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "no-such-folder" "$work/err" && ! grep -q "^usage" "$work/err" || fail "sot -platform offscreen: $status $(cat "$work/err")"
status=0; QT_QPA_PLATFORM=offscreen "$sot" --folder "$work/no-such-folder" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "no-such-folder" "$work/err" || fail "sot --folder of a missing folder: $status"

# Which program folder a start takes: the start-up makes sure of Decor/Fon1 and Fon2
# in it, so that folder shows where the program worked. The current folder
# holding a test base comes first (a checkout's build/school), a given
# --folder before it; the user's folder is then never made.
started_in() { # CWD HOME MARK [ARGS...]: starts the program there until MARK appears (4 s at most)
  local cwd=$1 home=$2 mark=$3 pid
  shift 3
  (cd "$cwd" && exec env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$sot" "$@" 2>/dev/null) &
  pid=$!
  for _ in $(seq 1 40); do [ -e "$mark" ] && break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
mkdir -p "$work/here/Base_U/Набір/Тест" "$work/shared" "$work/h1" "$work/h2"
started_in "$work/here" "$work/h1" "$work/here/Decor/Fon2"
[ -d "$work/here/Decor/Fon1" ] && [ ! -e "$work/h1/.local/share/sot" ] || fail "a start in a program folder did not work there"
started_in "$work/here" "$work/h2" "$work/shared/Decor/Fon2" --folder "$work/shared"
[ -f "$work/shared/Base_U/Математика/Дроби/test.txt" ] && [ -d "$work/shared/Decor/Fon1" ] \
  || fail "an empty --folder was not set up from the sample"
[ ! -e "$work/h2/.local/share/sot" ] || fail "--folder still made the user's folder"

# Every packaged sample test, and the guide's example compiled by the
# packaged kit, answered with its own key, scores 120.
kit="$root/usr/bin/sot-kit"
school="$work/school"
cp -r "$root/usr/share/sot/school" "$school"
"$kit" compile "$root/usr/share/doc/sot/examples/fractions.src" "$school/Base_U/Приклад/Додавання" >/dev/null \
  || fail "the guide's example does not compile"
tests=0
for folder in "$school"/Base_U/*/*/; do
  folder=${folder%/}
  test=$(basename "$folder")
  set=$(basename "$(dirname "$folder")")
  "$kit" key "$folder" >"$work/answers" || fail "key $set/$test"
  "$kit" simulate "$school" "$set" "$test" "$work/answers" --pupil "Олена Коваль" >"$work/run" \
    || { cat "$work/run"; fail "simulate $set/$test"; }
  grep -qx "score: 120" "$work/run" || { cat "$work/run"; fail "$set/$test does not score 120"; }
  tests=$((tests + 1))
done
[ "$tests" -gt 0 ] || fail "no sample tests in the package"

# The packaged program on a fresh user: no program folder around it, so it
# fills its data folder from the packaged sample and shows its start screen.
# It reads the shipped picture list, writes nothing outside its program
# folder, and its window carries the class the desktop entry names and the
# icon. Then a pupil takes the run of an exam to its result file.
if have Xvfb && have xdotool && have xprop && have strace; then
  home="$work/home"
  mkdir -p "$home"
  # SCRIPT ARGS...: run on a virtual screen of 1024 x 768 as the fresh user.
  # The server picks a free display itself and names it once it takes
  # clients, so no other server of a parallel test run can take it between.
  on_screen() {
    local named="$work/display" server status=0
    : >"$named"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$named" 2>/dev/null &
    server=$!
    for _ in $(seq 1 100); do
      [ -s "$named" ] && break
      sleep 0.1
    done
    env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$home" \
      DISPLAY=":$(head -1 "$named")" bash "$@" || status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    return $status
  }
  cat >"$work/start.sh" <<'INNER'
set -u
cd "$HOME"
# Which files the program opens; strace ends with the program.
strace -f -qq -e trace=openat -o "$HOME/../opened" "$1" 2>"$HOME/../sot.err" &
tracer=$!
for _ in $(seq 1 50); do
  pid=$(pgrep -P "$tracer" -x sot) && break
  sleep 0.1
done
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --class sot 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 2
kill -0 "$pid" || exit 3
xprop -id "$window" WM_CLASS >"$HOME/../wm_class"
xprop -id "$window" _NET_WM_ICON | head -1 >"$HOME/../wm_icon"
/usr/bin/import -window root "$HOME/../start.png"
kill "$pid"
wait "$tracer" 2>/dev/null
exit 0
INNER
  on_screen "$work/start.sh" "$root/usr/bin/sot" || { cat "$work/sot.err"; fail "the packaged program did not keep running"; }
  [ -f "$home/.local/share/sot/Base_U/Математика/Дроби/test.txt" ] || fail "the user folder was not filled from the sample"
  # The start screen fills the screen with the program's own pictures, not one flat colour.
  colours=$(/usr/bin/convert "$work/start.png" -format %k info:)
  [ "$colours" -gt 50 ] || fail "the start screen shows $colours colours"
  grep -q "$root/usr/lib/sot/pictures/pictures-[0-9]*\.raw\", O_RDONLY" "$work/opened" || fail "the shipped pictures were not read"
  written=$(cd "$home" && find . -type f ! -path './.local/share/sot/*' | sort)
  [ -z "$written" ] || fail "written outside the program folder: $written"
  ! find "$home" -name 'pictures-*.raw' | grep -q . || fail "an account keeps a picture list of its own"
  class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" "$work/wm_class" || fail "the window's class: $(cat "$work/wm_class")"
  grep -q "^_NET_WM_ICON(CARDINAL) = " "$work/wm_icon" || fail "the window has no icon: $(cat "$work/wm_icon")"
  echo "window: $(cat "$work/wm_class"); _NET_WM_ICON set; nothing written outside the program folder" | tell

  # An exam of one task in a folder of its own, answered and recorded.
  exam="$work/exam"
  cp -r "$root/usr/share/sot/school" "$exam"
  rm -rf "$exam/Base_U/"*
  cat >"$work/exam.src" <<'SOURCE'
title: Іспит
mode: control
time: 5

[single]
text: Скільки буде 2_+_2?
+ 4
- 5
- 3
SOURCE
  "$root/usr/bin/sot-kit" compile "$work/exam.src" "$exam/Base_U/Математика/Іспит" >/dev/null || fail "the exam"
  cat >"$work/run.sh" <<'INNER'
set -u
"$1" --folder "$2" 2>"$HOME/../run.err" &
pid=$!
sleep 7
# Captions react to the pointer entering them, so it moves there before the click.
click() {
  xdotool mousemove "$(($1 - 3))" "$(($2 - 2))"
  sleep 0.3
  xdotool mousemove "$1" "$2" click 1
}
# Positions on 1024 x 768: the 800 x 600 design times 1.28.
click 28 12; sleep 1            # "Тест"
click 40 44; sleep 3            # the exam
click 605 432; sleep 2          # OK: the registration card
click 260 395                   # its name, typed by the Ukrainian layout: "Олена Коваль"
xdotool type --delay 60 'Jktyf Rjdfkm'
click 605 432; sleep 3          # OK: the task
click 255 160; sleep 0.5        # a variant
click 605 432; sleep 3          # OK: judged, the run ends
click 748 422                   # the spinning mode icon records the run
for _ in $(seq 1 50); do ls "$2"/Base_U/*/*/*.rez >/dev/null 2>&1 && break; sleep 0.2; done
sleep 3
/usr/bin/import -window root "$HOME/../recorded.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
INNER
  on_screen "$work/run.sh" "$root/usr/bin/sot" "$exam" || { cat "$work/run.err"; fail "the exam's run"; }
  result=$(ls "$exam/Base_U/Математика/Іспит/"*.rez 2>/dev/null | head -1)
  [ -n "$result" ] || { cat "$work/run.err"; fail "the pupil's run left no result file"; }
  name=$(basename "$result" .rez)
  "$root/usr/bin/sot-kit" review "$exam" Математика Іспит "$name" >"$work/review" || fail "review of $name"
  grep -q "Олена Коваль" "$work/review" || { cat "$work/review"; fail "the result is not the pupil's"; }
  echo "a pupil's run recorded as $name.rez" | tell
  # Left to be looked at.
  mkdir -p "$build/package-screens"
  cp "$work/start.png" "$build/package-screens/x11-start.png"
  cp "$work/recorded.png" "$build/package-screens/x11-run-recorded.png"
fi
echo "package ok: $(basename "$deb")" | tell
