#!/bin/sh
# The tree follows its .clang-format: every C and C++ source as clang-format 14 lays it out.
# Run from the source root; skipped (77) where clang-format is missing.
set -u
command -v clang-format >/dev/null 2>&1 || { echo "skipped: clang-format is missing"; exit 77; }
fautes=$(find demo image vesa2 diag screen13 platform tests bench tools -path tests/web/node_modules -prune -o \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort | while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
[ -z "$fautes" ] || { echo "not laid out as .clang-format says (clang-format -i FILE):"; echo "$fautes"; exit 1; }
