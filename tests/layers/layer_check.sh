#!/usr/bin/env bash
# The layers as the build keeps them apart.
#   layer_check.sh SOURCE_DIR BUILD_DIR CXX
# 1. A scratch project of two layers declared as the program declares its
#    own: it builds; a file of the lower one that includes a header of the
#    upper one does not compile; a lower layer that names the upper one
#    among the layers it uses does not configure.
# 2. The program's layers: for every layer, a file including a header of
#    any layer it does not use (a layer above it or beside it) does not
#    compile with the layer's own include folders.
# 3. No file reaches another folder by a relative path ("../").
set -uo pipefail
src=$(readlink -f "${1:?source dir}")
build=$(readlink -f "${2:?build dir}")
cxx=${3:-c++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

configure() { cmake -S "$src/tests/layers/scratch" -B "$scratch/$1" -DSOT_SOURCE_DIR="$src" "${@:2}" > "$scratch/$1.log" 2>&1; }

if configure good && cmake --build "$scratch/good" > "$scratch/good-build.log" 2>&1; then
  echo "ok: two layers, each including only what it uses, build"
else
  fail "the scratch layers do not build as they stand"; cat "$scratch/good.log" "$scratch/good-build.log"
fi

if configure include -DWRONG_INCLUDE=ON; then
  if cmake --build "$scratch/include" > "$scratch/include-build.log" 2>&1; then
    fail "a lower layer including a header of the layer above it compiled"
  elif grep -q 'top/top.h: No such file' "$scratch/include-build.log"; then
    echo "ok: the lower layer cannot include the upper one's header"
  else
    fail "the wrong include failed for another reason"; cat "$scratch/include-build.log"
  fi
else
  fail "the scratch project with the wrong include does not configure"; cat "$scratch/include.log"
fi

if configure uses -DWRONG_USES=ON; then
  fail "a layer naming a layer above it among those it uses configured"
elif grep -q 'layer bottom uses top, which is not a layer below it' "$scratch/uses.log"; then
  echo "ok: a layer cannot name a layer above it among those it uses"
else
  fail "the wrong use failed for another reason"; cat "$scratch/uses.log"
fi

# The program's own layers, from what the build wrote of each.
declare -A folder includes
for f in "$build"/layers/*.layer; do
  name=$(basename "$f" .layer)
  folder[$name]=$(head -1 "$f")
  includes[$name]=$(tail -n +2 "$f" | sed '/^$/d' | sed 's/^/-I/' | tr '\n' ' ')
done
probes=0
for low in "${!folder[@]}"; do
  for high in "${!folder[@]}"; do
    [ "$low" = "$high" ] && continue
    # Two libraries of one folder (the kit and its drawing verbs) share it.
    [ "${folder[$low]}" = "${folder[$high]}" ] && continue
    case " ${includes[$low]} " in *" -I$build/layers/$high "*) continue ;; esac
    header=$(cd "${folder[$high]}" && ls *.h | head -1)
    probe="$scratch/probe_${low}_${high}.cpp"
    printf '#include "%s/%s"\n' "$(basename "${folder[$high]}")" "$header" > "$probe"
    # shellcheck disable=SC2086
    if "$cxx" -std=c++20 -fsyntax-only ${includes[$low]} "$probe" > "$probe.log" 2>&1; then
      fail "$low can include $(basename "${folder[$high]}")/$header, a header of $high"
    elif ! grep -q 'No such file' "$probe.log"; then
      fail "$low including $high failed for another reason"; cat "$probe.log"
    fi
    probes=$((probes + 1))
  done
done
echo "ok: $probes includes of layers a layer does not use do not compile"

relative=$(grep -rn --include='*.cpp' --include='*.h' '#include "\.\./' "$src/src" "$src/tools" || true)
if [ -n "$relative" ]; then
  fail "files include by relative path:"; echo "$relative"
else
  echo "ok: no file includes by a relative path"
fi

[ "$failures" -eq 0 ]
