#!/usr/bin/env bash
# Screenshots for the teacher's guide, made by the program itself: it runs
# on a virtual screen in a copy of the sample installation, is driven with
# the mouse and keyboard like a teacher and a pupil would, and every step is
# saved as a PNG.
#   bash tools/screenshots.sh [BUILD_FOLDER [OUT_FOLDER]]   (defaults: build, docs/images)
# Needs xvfb, xdotool and imagemagick (all in setup.sh).
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  build=$(readlink -f "${1:-$here/build}")
  out=$(mkdir -p "${2:-$here/docs/images}" && readlink -f "${2:-$here/docs/images}")
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$build" "$out"
fi
build=$2
out=$3
work=$(mktemp -d)
trap 'kill "${sot_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
kit="$build/bin/sot-kit"
school="$work/school"
cp -r "$build/school" "$school"

# A recorded run of the test, so that the results caption has something to count.
"$kit" key "$school/Base_U/Українська мова/Лексика" >"$work/key"
"$kit" simulate "$school" "Українська мова" "Лексика" "$work/key" --pupil "Тарас Мельник" >/dev/null

shot() {
  sleep "${2:-1.5}"
  /usr/bin/import -window root "$work/shot.png"
  /usr/bin/convert "$work/shot.png" -resize 800x600 "$out/$1.png"
  echo "$out/$1.png"
}
# Captions react to the pointer entering them, so it moves there before the click.
click() {
  xdotool mousemove "$(($1 - 3))" "$(($2 - 2))"
  sleep 0.3
  xdotool mousemove "$1" "$2" click 1
}
# Screen positions on 1024 x 768 (the 800 x 600 design times 1.28).
menu_test=(28 12)
first_item=(40 44) ok_button=(605 432) card_name=(260 395)

cd "$school"
"$build/bin/sot" 2>"$work/sot.err" &
sot_pid=$!
# The menu waits for the opening animation to end.
shot start 7
click "${menu_test[@]}"
shot test-menu 1
click "${first_item[@]}"
shot test-opened 3
click "${ok_button[@]}"
sleep 2
click "${card_name[@]}"
# The card's name field takes keys by the Ukrainian layout: these are "Олена Коваль".
xdotool type --delay 60 'Jktyf Rjdfkm'
shot registration-card 1
click "${ok_button[@]}"
shot first-task 3
kill "$sot_pid"
