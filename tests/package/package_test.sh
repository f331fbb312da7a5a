#!/usr/bin/env bash
# The Debian package, built from this build and checked from outside: its
# files and control data, the desktop entry and metainfo, and the programs
# run from a root it is extracted into, as a school would get them.
#   package_test.sh BUILD_FOLDER
set -euo pipefail
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'kill "${sot_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/sot_*.deb)
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' >"$work/files"

for f in usr/bin/sot usr/bin/sot-kit usr/bin/sot-journal \
         usr/share/applications/ua.school.sot.desktop \
         usr/share/metainfo/ua.school.sot.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/ua.school.sot.svg \
         usr/share/icons/hicolor/256x256/apps/ua.school.sot.png \
         usr/share/man/man1/sot.1.gz usr/share/man/man1/sot-kit.1.gz usr/share/man/man1/sot-journal.1.gz \
         usr/share/sot/school/Decor/install.ini usr/share/doc/sot/teacher-guide.md usr/share/doc/sot/images/start.png; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
# Every file the build laid out in its sample is packaged, and nothing a run left there.
(cd "$build/school" && find . -type f ! -name '*.rez' ! -name 'Monitor.dm' ! -name '*.jrn' ! -name '*.tmp~' \
   ! -path './REZULT/*' | sed 's|^\./|usr/share/sot/school/|') | sort >"$work/laid-out"
comm -23 "$work/laid-out" <(sort "$work/files") >"$work/missing"
[ ! -s "$work/missing" ] || fail "laid out but not packaged: $(cat "$work/missing")"
! grep -E '\.rez$|/Monitor\.dm$|\.jrn$|/REZULT/' "$work/files" || fail "results of a run are in the package"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6network6 xkb-data gstreamer1.0-plugins-good; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/ua.school.sot.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/ua.school.sot.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "metainfo"; }
fi
for page in sot sot-kit sot-journal; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH" || fail "manual page $page"
done

# The program's command line, on no screen at all.
sot="$root/usr/bin/sot"
"$sot" --help | grep -q -- "--folder DIR" || fail "sot --help"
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
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  home="$work/home"
  mkdir -p "$home"
  cat >"$work/start.sh" <<'INNER'
set -u
cd "$HOME"
"$1" 2>"$HOME/../sot.err" &
pid=$!
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
kill -0 "$pid" || exit 3
/usr/bin/import -window root "$HOME/../start.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
INNER
  env -u XDG_DATA_HOME -u QT_QPA_PLATFORM HOME="$home" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/start.sh" "$root/usr/bin/sot" \
    || { cat "$work/sot.err"; fail "the packaged program did not keep running"; }
  [ -f "$home/.local/share/sot/Base_U/Математика/Дроби/test.txt" ] || fail "the user folder was not filled from the sample"
  # The start screen fills the screen with the program's own pictures, not one flat colour.
  colours=$(/usr/bin/convert "$work/start.png" -format %k info:)
  [ "$colours" -gt 50 ] || fail "the start screen shows $colours colours"
fi
echo "package ok: $(basename "$deb")"
