#!/usr/bin/env bash
# The installed tree as an ordinary user uses it (nobody, when the test runs as root), with a
# home and a data folder of their own and the shared colour folder read-only, which must stay
# as it was, byte for byte: user_test.sh ROOT LIBDIR PREFIX UID [HIDDEN-BUILD]
# (UID: who runs the install test; HIDDEN-BUILD: the build tree, which must look empty here)
set -euo pipefail
root=$1
libdir=$2
prefix=$3
uid=$4
fail() { echo "install test: $*" >&2; exit 1; }
if [ -n "${5:-}" ] && [ -n "$(ls -A "$5")" ]; then fail "the build tree $5 is still in sight"; fi

shared=$root/share/tintara/color
user=$prefix/user
mkdir -p "$user/home" "$user/data"
cp "$shared/Gendisp7.icm" "$user/Mine.icm"
cp "$shared/Gendisp7.icm" "$user/A-mine.icm"
printf '\x20\x40\x60\x80\xff\x00\x10\xc0' >"$user/in.cmyk"
chmod 755 "$prefix"
chmod -R a+rX "$prefix"
chmod -R a-w "$shared"
# What the test writes into the user's folders becomes the user's.
give_to_user() { if [ "$uid" = 0 ]; then chown -R 65534:65534 "$user"; fi; }
as_user() {
  local drop=()
  if [ "$uid" = 0 ]; then drop=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
  "${drop[@]}" env HOME="$user/home" XDG_DATA_HOME="$user/data" XDG_CACHE_HOME="$user/home/cache" \
    QT_QPA_PLATFORM=offscreen "$@"
}
give_to_user
before=$(cd "$shared" && sha256sum -- *)
mine=$user/data/tintara/color
tintara=$root/bin/tintara

listed=$(as_user "$tintara" config list) || fail "config list"
[[ $listed == *"input	0	$mine/Hpsjtw.icm	"* && $listed == *"output	0	$mine/Jpnl34m7.icm	"* ]] ||
  fail "the user's folder does not list its defaults: $listed"
[[ $listed != *"/../"* ]] || fail "config list shows unclean paths: $listed"
out=$(as_user "$tintara" config add "$user/Mine.icm") || fail "config add: $out"
[[ $out == *"registered in $mine/ColorSys.ccs"* ]] || fail "config add does not say where: $out"
err=$(as_user "$tintara" config check --no 2>&1 >/dev/null) || fail "config check: $err"
[ -z "$err" ] || fail "config check --no: $err"
out=$(as_user "$tintara" build-tables) || fail "build-tables: $out"
[ "$out" = "tables built in $mine" ] || fail "build-tables: $out"
as_user "$tintara" convert --raw --from cmyk --to rgb --width 2 --height 1 "$user/in.cmyk" \
  "$user/out.tif" >/dev/null || fail "convert"
# The first registered display profile is embedded: Mine.icm, sorted before Gendisp7.icm.
if command -v tiffinfo >/dev/null; then
  [[ $(tiffinfo "$user/out.tif" 2>&1) == *"ICC Profile: <present>, $(stat -c %s "$user/Mine.icm") bytes"* ]] ||
    fail "convert embedded no profile: $(tiffinfo "$user/out.tif" 2>&1)"
else
  echo "install test: tiffinfo (libtiff-tools) is missing; the embedded profile is not checked"
fi
err=$(as_user "$tintara" config add "$user/Mine.icm" --colour-folder "$shared" 2>&1) &&
  fail "a registration in the shared folder succeeded"
[[ $err == *"cannot write $shared/ColorSys.ccs ($shared: Permission denied)"* ]] ||
  fail "a registration in the shared folder: $err"

# The colour manager, in the user's folder: from the start page to the profile folder dialog,
# A-mine.icm (first in the folder's list) added and saved, after Mine.icm and Gendisp7.icm in
# descending order of name.
cp "$user/A-mine.icm" "$mine/A-mine.icm"
cat >"$user/script" <<'END'
expect dialog 2115
click 12324
expect dialog 2117
click 1012
click 12324
expect dialog 2100
key Tab
key Space
click 2496
click 1
expect message 2174
click "Yes"
expect message 2177
click "No"
END
give_to_user
out=$(TINTARA_DESKTOP_SCRIPT=$user/script as_user "$tintara" manager 2>&1) || fail "manager: $out"
[[ $out == *"input profile: $mine/Hpsjtw.icm"* && $out == *"profiles changed: 0"* ]] ||
  fail "manager: $out"
[[ $(as_user "$tintara" config list) == *"display	2	$mine/A-mine.icm	"* ]] ||
  fail "the folder dialog did not register A-mine.icm: $(as_user "$tintara" config list)"
# A host that calls VCMSDLL with the installed library's own folder works in the same folder.
printf 'expect dialog 2115\nclick 2\nexpect message 2150\nclick "Yes"\n' >"$user/cancel"
out=$(TINTARA_DESKTOP_SCRIPT=$user/cancel as_user "$tintara" --host-folder "$libdir" manager 2>&1) ||
  fail "manager with the library's folder: $out"
[[ $out == *"display profile: $mine/Gendisp7.icm"* ]] || fail "manager with the library's folder: $out"
# Programs starting together on a user's first use all see one whole folder, made once.
fresh=$user/fresh
mkdir -p "$fresh"
give_to_user
pids=()
for i in $(seq 10); do
  as_user env XDG_DATA_HOME="$fresh" "$tintara" config list >"$user/list$i" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a first use among several failed: $(cat "$user"/list*)"; done
for i in $(seq 2 10); do cmp -s "$user/list1" "$user/list$i" || fail "first uses differ: $(cat "$user/list$i")"; done
[ "$(ls -A "$fresh/tintara")" = color ] || fail "first uses left behind: $(ls -A "$fresh/tintara")"
[ "$(cd "$fresh/tintara/color" && sha256sum -- *)" = "$before" ] || fail "the user's folder is no copy of the shared one"
[ "$(cd "$shared" && sha256sum -- *)" = "$before" ] || fail "the shared colour folder changed"
[ ! -e "$shared/ColorSys.lck" ] || fail "the shared colour folder got a lock file"
