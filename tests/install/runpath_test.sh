#!/usr/bin/env bash
# Every program and library finds its libraries only where it means to: no RUNPATH or RPATH
# entry is empty or relative, since the loader takes those as the current folder. Then the
# programs run from a folder of bogus system libraries: runpath_test.sh FOLDER [PROGRAM...]
set -euo pipefail
folder=$1
shift
fail() { echo "runpath test: $*" >&2; exit 1; }
checked=0
while IFS= read -r -d '' f; do
  readelf -h "$f" >/dev/null 2>&1 || continue
  checked=$((checked + 1))
  while IFS= read -r line; do
    path=${line#*\[}
    path=${path%\]}
    IFS=: read -r -a entries <<<"$path:"
    [ "${#entries[@]}" -gt 0 ] || fail "$f has an empty search path"
    for entry in "${entries[@]}"; do
      [[ $entry == /* || $entry == '$ORIGIN' || $entry == '$ORIGIN/'* ]] ||
        fail "$f searches \"$entry\" (from \"$path\")"
    done
  done < <(readelf -d "$f" | grep -E '\((RUNPATH|RPATH)\)' || true)
done < <(find "$folder" -type f -print0)
[ "$checked" -gt 0 ] || fail "no programs or libraries in $folder"

# Bogus copies of the libraries every program needs, in the folder it runs from.
hostile=$(mktemp -d /tmp/tintara-runpath-XXXXXX)
trap 'rm -rf "$hostile"' EXIT
for name in libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6; do
  echo "not a library" >"$hostile/$name"
done
for program in "$@"; do
  (cd "$hostile" && "$program" --help >/dev/null) || fail "$program does not run from $hostile"
done
echo "$checked files checked"
