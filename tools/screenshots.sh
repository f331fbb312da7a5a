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
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$here" "$build" "$out"
fi
here=$2
build=$3
out=$4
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
  # 800 x 600 in 256 colours: a third of the size, and the guide reads the same.
  /usr/bin/convert "$work/shot.png" -resize 800x600 -dither None -colors 256 "PNG8:$out/$1.png"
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
first_item=(40 44) ok_button=(605 432) card_name=(260 395) mode_icon=(748 422)

start_program() { # FOLDER: the program started there, its menu ready after the opening animation
  cd "$1"
  "$build/bin/sot" 2>>"$work/sot.err" &
  sot_pid=$!
  sleep 7
}
open_first_test() {
  click "${menu_test[@]}"
  sleep 1
  click "${first_item[@]}"
  sleep 3
}
register() { # the card's name field takes keys by the Ukrainian layout: these are "Олена Коваль"
  click "${ok_button[@]}"
  sleep 2
  click "${card_name[@]}"
  xdotool type --delay 60 'Jktyf Rjdfkm'
}

# The sample: the start screen, the test menu, a test, the card, a task.
start_program "$school"
shot start 0
click "${menu_test[@]}"
shot test-menu 1
click "${first_item[@]}"
shot test-opened 3
register
shot registration-card 1
click "${ok_button[@]}"
shot first-task 3
kill "$sot_pid"
wait "$sot_pid" 2>/dev/null || true

# The guide's example test, alone in its set, answered by a pupil who gets
# some of it wrong (the variants stand in a random order), and recorded.
lesson="$work/lesson"
cp -r "$build/school" "$lesson"
rm -rf "$lesson/Base_U"/*
"$kit" compile "$here/docs/examples/fractions.src" "$lesson/Base_U/Математика/Додавання" >/dev/null
start_program "$lesson"
open_first_test
register
click "${ok_button[@]}"
sleep 3
click 255 160                       # single choice: the first variant
shot example-task 0.5
click "${ok_button[@]}"
sleep 3
click 255 300; click 255 470        # multiple choice: the second and third
click "${ok_button[@]}"
sleep 3
click 255 490                       # direct entry: the answer line
xdotool type 1
click "${ok_button[@]}"
sleep 3
letter=1
for box in 88 312 536; do           # matching: the letters А, Б, В in turn
  click 52 "$box"
  sleep 0.5
  click 55 "$((box + 1 + 37 * letter))"
  sleep 0.5
  letter=$((letter + 1))
done
# With every item given a letter, the counterparts window moves off the OK button.
click "${ok_button[@]}"
sleep 3
shot example-end 0
click "${mode_icon[@]}"
shot example-recorded 5
kill "$sot_pid"
