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
# Nor does the installed copy search the current folder for its libraries.
bash "$here/runpath_test.sh" "$root" "$root/bin/tintara" "$root/bin/tintara-manager" >/dev/null
libdir=$(dirname "$(find "$root" -name libpravex.so.1 | head -1)")
[ -n "$libdir" ] || fail "libpravex.so.1 not installed"
for f in "$libdir/libpravex.so" "$libdir/libpravex-qt.so" "$libdir/libtintara-dialogs.so" \
  "$libdir/libtintara-platform.so" "$root/include/pravex.h" "$root/bin/tintara" \
  "$root/bin/tintara-manager" \
  "$root/share/tintara/color/ColorSys.ccs" "$root/share/tintara/color/otd.cvt" \
  "$root/share/man/man1/tintara.1" "$root/share/bash-completion/completions/tintara"; do
  [ -e "$f" ] || fail "$f not installed"
done
[[ $(readelf -d "$libdir/libpravex.so.1") == *"SONAME"*"[libpravex.so.1]"* ]] || fail "no SONAME"
# Each library finds the others in its own folder (VCMSDLL loads libpravex-qt.so from there).
for f in "$libdir"/lib*.so "$root/bin/tintara" "$root/bin/tintara-manager"; do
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
# Started by its bare name from another folder, it finds its colour folder all the same.
(cd "$work" && PATH=$root/bin:$PATH tintara convert --raw --from cmyk --to rgb --width 2 --height 1 \
  in.cmyk bare.rgb >/dev/null) || fail "tintara started by its name does not convert"
cmp "$work/usr.rgb" "$work/bare.rgb" || fail "tintara started by its name converts differently"

# The man page reads, and lists the commands.
[[ $(MANWIDTH=80 man -l "$root/share/man/man1/tintara.1" 2>&1) == *"printer-profile"* ]] || fail "man -l"

# Completion offers the commands and a command's options.
PATH=$root/bin:$PATH
source "$root/share/bash-completion/completions/tintara"
COMP_WORDS=(tintara pri); COMP_CWORD=1; _tintara
[ "${COMPREPLY[*]}" = "printer-profile" ] || fail "completion of a command: ${COMPREPLY[*]}"
COMP_WORDS=(tintara it8 --ver); COMP_CWORD=2; _tintara
[ "${COMPREPLY[*]}" = "--version" ] || fail "completion of an option: ${COMPREPLY[*]}"
# Then as an ordinary user, on a machine where the build tree is gone: it is hidden behind an
# empty folder in a mount namespace of the test's own (where the system offers none, it stays).
uses=(bash "$here/user_test.sh" "$root" "$libdir" "$prefix" "$(id -u)")
# Root drops to nobody later; an ordinary user, root of a user namespace of their own for the
# mount, gives up every capability again, so that what is read-only to them stays so.
if [ "$(id -u)" = 0 ]; then
  ns=(unshare -m) && inside=()
else
  ns=(unshare -rm) && inside=(setpriv --bounding-set=-all --inh-caps=-all)
fi
if "${ns[@]}" true 2>/dev/null; then
  "${ns[@]}" bash -c 'mount -t tmpfs tmpfs "$0" && exec "$@"' "$build" "${inside[@]}" "${uses[@]}" "$build"
else
  echo "install test: no mount namespace here; the build tree stays in sight"
  "${uses[@]}"
fi
echo "installed and used from $root"
