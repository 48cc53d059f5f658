#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree elsewhere and uses it as
# a host and as an ordinary user would, the shared colour folder read-only:
# install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d /tmp/tintara-install-XXXXXX)
trap 'chmod -R u+w "$prefix"; rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
# No run here touches the colour folder of whoever runs the test.
export HOME=$prefix/home XDG_DATA_HOME=$prefix/data XDG_CACHE_HOME=$prefix/cache
mkdir -p "$HOME"

# Installed, then moved: nothing may lead back to the build tree or to where it was installed.
cmake --install "$build" --prefix "$prefix/staged" >/dev/null
mv "$prefix/staged" "$prefix/usr"
root=$prefix/usr
while IFS= read -r -d '' f; do
  if readelf -h "$f" >/dev/null 2>&1; then
    text=$(readelf -p .rodata -d "$f" 2>/dev/null || true)
  else
    text=$(tr -d '\0' <"$f")
  fi
  [[ $text != *"$build"* && $text != *"$prefix/staged"* ]] || fail "$f names the build tree or the staging folder"
done < <(find "$root" -type f -print0)
libdir=$(dirname "$(find "$root" -name libpravex.so.1 | head -1)")
[ -n "$libdir" ] || fail "libpravex.so.1 not installed"
for f in "$libdir/libpravex.so" "$libdir/libpravex-qt.so" "$libdir/libtintara-dialogs.so" \
  "$libdir/libtintara-platform.so" "$root/include/pravex.h" "$root/bin/tintara" \
  "$root/share/tintara/color/ColorSys.ccs" "$root/share/tintara/color/otd.cvt" \
  "$root/share/man/man1/tintara.1" "$root/share/bash-completion/completions/tintara"; do
  [ -e "$f" ] || fail "$f not installed"
done
[[ $(readelf -d "$libdir/libpravex.so.1") == *"SONAME"*"[libpravex.so.1]"* ]] || fail "no SONAME"
# Each library finds the others in its own folder (VCMSDLL loads libpravex-qt.so from there).
for f in "$libdir"/lib*.so "$root/bin/tintara"; do
  [[ $(ldd "$f") != *"not found"* ]] || fail "$f does not find its libraries: $(ldd "$f")"
done
[[ $(readelf -V "$libdir/libtintara-platform.so") == *TINTARA_PLATFORM_1* ]] || fail "no symbol version"

# The printer profile of the colour folder is CMYK with a Lab connection space: "1 1 0".
profile=$root/share/tintara/color/Jpnl34m7.icm
export LD_LIBRARY_PATH=$libdir
work=$prefix/work
mkdir -p "$work"
cc "$here/host.c" -o "$work/host-pc" $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs pravex)
[ "$("$work/host-pc" "$profile")" = "1 1 0" ] || fail "pkg-config host: $("$work/host-pc" "$profile")"
cmake -S "$here/host" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root" >/dev/null
cmake --build "$work/cmake" >/dev/null
[ "$("$work/cmake/host" "$profile")" = "1 1 0" ] || fail "CMake host: $("$work/cmake/host" "$profile")"
unset LD_LIBRARY_PATH

# The installed program finds its libraries and its tables: it converts as the build tree's does.
[[ $("$root/bin/tintara" --version) =~ ^tintara\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no --version"
printf '\x20\x40\x60\x80\xff\x00\x10\xc0' >"$work/in.cmyk"
for t in "$root/bin/tintara" "$build/bin/tintara"; do
  "$t" convert --raw --from cmyk --to rgb --width 2 --height 1 "$work/in.cmyk" "$work/$(basename "$(dirname "$(dirname "$t")")").rgb" >/dev/null
done
cmp "$work/usr.rgb" "$work/$(basename "$build").rgb" || fail "installed tintara converts differently"

# An ordinary user (nobody, when the test runs as root) with a home and a data folder of their
# own; the shared colour folder is read-only to them and must stay as it was, byte for byte.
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
give_to_user() { if [ "$(id -u)" = 0 ]; then chown -R 65534:65534 "$user"; fi; }
as_user() {
  local drop=()
  if [ "$(id -u)" = 0 ]; then drop=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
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

# The man page reads, and lists the commands.
[[ $(MANWIDTH=80 man -l "$root/share/man/man1/tintara.1" 2>&1) == *"printer-profile"* ]] || fail "man -l"

# Completion offers the commands and a command's options.
PATH=$root/bin:$PATH
source "$root/share/bash-completion/completions/tintara"
COMP_WORDS=(tintara pri); COMP_CWORD=1; _tintara
[ "${COMPREPLY[*]}" = "printer-profile" ] || fail "completion of a command: ${COMPREPLY[*]}"
COMP_WORDS=(tintara it8 --ver); COMP_CWORD=2; _tintara
[ "${COMPREPLY[*]}" = "--version" ] || fail "completion of an option: ${COMPREPLY[*]}"
echo "installed and used from $root"
