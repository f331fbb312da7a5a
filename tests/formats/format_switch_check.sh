#!/usr/bin/env bash
# No switch over the task format in the program or the tools: what a format
# does belongs to its folder under src/formats/, which the registry lists.
#   format_switch_check.sh SOURCE_DIR
set -uo pipefail
src=${1:?source dir}
found=$(grep -rnE --include='*.cpp' --include='*.h' 'case +TTaskFormat::' "$src/src" "$src/tools" || true)
if [ -n "$found" ]; then
  echo "a switch over the task format outside the formats' registry:"
  echo "$found"
  exit 1
fi
echo "ok: no switch over the task format in src/ and tools/"
