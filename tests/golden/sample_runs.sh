#!/usr/bin/env bash
# The sample installation's tests taken through the kit as a teacher and a
# pupil would: compiled, printed back, exported and imported, and run in
# every work mode with four scripted pupils (every answer right, every answer
# wrong, every task skipped, the first tasks hinted), then reviewed and
# exported. Seeds and the saving time are fixed, so every byte of every
# output is the same from one build to the next.
#
#   sample_runs.sh record BIN_DIR SCHOOL OUT_DIR
#   sample_runs.sh check  BIN_DIR SCHOOL SUMS_FILE     (the CTest)
#   sample_runs.sh update BIN_DIR SCHOOL SUMS_FILE     (after a change meant to alter the files)
set -euo pipefail
export LC_ALL=C.UTF-8

verb=${1:?record, check or update}
bin=$(readlink -f "${2:?the bin folder of a build}")
school=$(readlink -f "${3:?the sample installation}")
target=${4:?an output folder or a sums file}
kit="$bin/sot-kit"
pupil="Петренко Іван"
saved_at=20250102030405

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Answers in the form the key prints them; the wrong ones swap the letters A
# and B and turn every typed answer round.
wrong_answers() {
  while IFS= read -r line; do
    local n=${line%%:*} a=${line#*: }
    if [[ $a =~ ^[A-Z_]+$ ]]; then a=$(printf '%s' "$a" | tr AB BA)
    else a=$(printf '%s' "$a" | rev); fi
    printf '%s: %s\n' "$n" "$a"
  done
}
skip_answers() { while IFS= read -r line; do printf '%s: skip\n' "${line%%:*}"; done; }
hint_answers() {
  local k=0
  while IFS= read -r line; do
    k=$((k + 1))
    if [ $k -le 2 ]; then printf '%s: hint %s\n' "${line%%:*}" "${line#*: }"; else printf '%s\n' "$line"; fi
  done
}

# The program folder of one run: the sample with the general results file
# switched on, the test in the given work mode.
fresh_school() {
  local dir=$1 set=$2 test=$3 mode=$4
  rm -rf "$dir"
  cp -r "$school" "$dir"
  printf '[результати]\r\nComboBox3=Журнал\r\n' | iconv -t CP1251 > "$dir/Decor/decorU.ini"
  printf "\\x0$mode\\x01\\x0$mode" | dd of="$dir/Base_U/$set/$test/Config.ini" bs=1 seek=0 conv=notrunc status=none
}

# Runs a kit verb; its output, errors and status go to OUT with the
# scratch folder's name taken out.
kit_to() {
  local out=$1; shift
  local rc=0
  "$kit" "$@" > "$out" 2> "$out.err" || rc=$?
  echo "status $rc" >> "$out.err"
  sed -i -e "s#$scratch#SCRATCH#g" -e "s#$school#SCHOOL#g" -e "s#$out_root#OUT#g" "$out" "$out.err"
}

keep_results() {
  local dir=$1 set=$2 test=$3 out=$4
  mkdir -p "$out"
  local f
  for f in "$dir/Base_U/$set/$test"/*.rez "$dir/Base_U/$set/$test"/*.dm "$dir/REZULT"/*.Db; do
    [ -f "$f" ] && cp "$f" "$out/"
  done
  return 0
}

record() {
  local out=$1
  mkdir -p "$out"
  out_root=$(readlink -f "$out")
  local testdir set test case_out mode script
  while IFS= read -r testdir; do
    test=$(basename "$testdir")
    set=$(basename "$(dirname "$testdir")")
    case_out="$out/$set/$test"
    mkdir -p "$case_out/test"
    cp "$testdir/test.txt" "$testdir/Config.ini" "$case_out/test/"
    kit_to "$case_out/test/key.txt" key "$testdir"
    kit_to "$case_out/test/decompile.txt" decompile "$testdir"
    kit_to "$case_out/test/gift.txt" export-test "$testdir" "$case_out/test/export.gift" --format gift
    kit_to "$case_out/test/moodle.txt" export-test "$testdir" "$case_out/test/export.xml" --format moodle-xml
    for quiz in gift xml; do
      [ -f "$case_out/test/export.$quiz" ] || continue
      mkdir -p "$scratch/import-$quiz"
      kit_to "$case_out/test/import-$quiz.txt" import "$case_out/test/export.$quiz" "$scratch/import-$quiz/test.src"
      [ -f "$scratch/import-$quiz/test.src" ] && cp "$scratch/import-$quiz/test.src" "$case_out/test/import-$quiz.src"
      rm -rf "$scratch/import-$quiz"
    done
    local key="$case_out/test/key.txt"
    cp "$key" "$scratch/key"
    wrong_answers < "$key" > "$scratch/wrong"
    skip_answers < "$key" > "$scratch/skip"
    hint_answers < "$key" > "$scratch/hint"
    for mode in 0 1 2 3 4; do
      for script in key wrong skip hint; do
        local run="$case_out/mode$mode-$script"
        mkdir -p "$run"
        fresh_school "$scratch/school" "$set" "$test" "$mode"
        kit_to "$run/simulate.txt" simulate "$scratch/school" "$set" "$test" "$scratch/$script" \
          --seed 7 --saved-at "$saved_at" --pupil "$pupil"
        keep_results "$scratch/school" "$set" "$test" "$run"
        local rez
        rez=$(sed -n 's/^file: \(.*\)\.rez$/\1/p' "$run/simulate.txt")
        if [ -n "$rez" ]; then
          kit_to "$run/review.txt" review "$scratch/school" "$set" "$test" "$rez"
        fi
        kit_to "$run/export.csv" export "$scratch/school" --csv
        kit_to "$run/charts.json" charts "$scratch/school" "$set" "$test" --json
      done
    done
    # A run that dies after a few acts, carried on from its journal.
    local run="$case_out/resumed"
    mkdir -p "$run"
    fresh_school "$scratch/school" "$set" "$test" 1
    kit_to "$run/crashed.txt" simulate "$scratch/school" "$set" "$test" "$scratch/key" \
      --seed 7 --saved-at "$saved_at" --pupil "$pupil" --crash-after 4
    kit_to "$run/resume.txt" resume "$scratch/school" "$set" "$test" "$scratch/key" \
      --seed 7 --saved-at "$saved_at"
    keep_results "$scratch/school" "$set" "$test" "$run"
  done < <(find "$school/Base_U" -mindepth 2 -maxdepth 2 -type d | sort)
}

sums() { (cd "$1" && find . -type f | sort | xargs -d '\n' sha256sum); }

case "$verb" in
  record) record "$target" ;;
  check)
    record "$scratch/out"
    sums "$scratch/out" > "$scratch/sums"
    if ! diff "$target" "$scratch/sums" > "$scratch/diff"; then
      echo "outputs that differ from the recorded ones:"
      grep '^[<>]' "$scratch/diff" | awk '{print $3}' | sort -u
      exit 1
    fi
    echo "$(wc -l < "$target") outputs as recorded"
    ;;
  update)
    record "$scratch/out"
    sums "$scratch/out" > "$target"
    ;;
  *) echo "usage: sample_runs.sh record|check|update BIN_DIR SCHOOL OUT" >&2; exit 2 ;;
esac
