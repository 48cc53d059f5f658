#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a host and a user would:
# install_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d /tmp/tintara-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" >/dev/null
root=$prefix/usr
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
