#!/usr/bin/env bash
# Writes tintara(1) from the program's own help: make_man_page.sh TINTARA OUT
set -euo pipefail
# A sanitizer build runs the program here too; its leak check at exit is no concern of the page.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
program=$1
out=$2
version=$("$program" --version | cut -d' ' -f2)

# Help text as roff: backslashes and leading dots or quotes escaped, each line kept as it stands.
roff() { sed -e 's/\\/\\e/g' -e 's/^[.'"'"']/\\\&&/' -e 's/-/\\-/g'; }

commands=$("$program" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
{
  echo ".TH TINTARA 1 \"\" \"tintara $version\" \"User Commands\""
  echo ".SH NAME"
  echo "tintara \\- colour management from a shell"
  echo ".SH SYNOPSIS"
  echo ".B tintara"
  echo "[OPTIONS] COMMAND [ARGS]"
  echo ".SH DESCRIPTION"
  echo ".nf"
  "$program" --help | sed '1d' | roff
  echo ".fi"
  echo ".SH COMMANDS"
  for c in $commands; do
    echo ".SS $c"
    echo ".nf"
    "$program" help "$c" | roff
    echo ".fi"
  done
  cat <<'EOF'
.SH FILES
.TP
.I PREFIX/share/tintara/color/
The shared colour folder of an installed copy: the default profiles, ColorSys.ccs, the sample
grids, reference and gamma files and the conversion tables. It is never written.
.TP
.I $XDG_DATA_HOME/tintara/color/
Your own colour folder (by default
.IR ~/.local/share/tintara/color/ ),
made from the shared one the first time an installed tintara, its colour manager or a host
calling VCMSDLL with the installed library's folder needs it. Registrations
.RB ( "config add" ,
new profiles) and rebuilt tables go here. Remove it to start again from the shared folder.
.TP
.I COLOUR-FOLDER/ColorSys.ccs
The registered input, display and output profiles. Profiles inside the colour folder are kept
by their names, so the folder can move; others by their full paths.
.TP
.I COLOUR-FOLDER/ColorSys.lck
The lock that every change of ColorSys.ccs holds, so that programs changing it at the same time
lose nothing.
.TP
.I BUILD/bin/../color/
Run from a build tree, tintara and the library use the colour folder beside the program folder,
the host folder's ../color.
.TP
.I $XDG_CACHE_HOME/tintara/
Caches of
.B convert
(tables between embedded profiles) and
.B printer-profile
(gamut4.dat); by default
.IR ~/.cache/tintara/ .
Safe to remove.
.TP
.IR $XDG_DATA_HOME/icc/ ", " ~/.color/icc/
Where your own profiles, and those other colour tools install for you, usually are; offered
by the colour manager's folder dialog.
.SH ENVIRONMENT
.TP
.B XDG_DATA_HOME
Folder of your own colour folder (tintara/color) and profiles (icc); default ~/.local/share.
.TP
.B XDG_CACHE_HOME
Folder of the caches (tintara); default ~/.cache.
.TP
.B HOME
Used when the two above are not set.
.TP
.B PRAVEX_QUIET
Set to 1, the library shows none of its messages where no program of ours shows them (a host
that loads libpravex.so and leaves the messages to the library's console front end).
.TP
.B PRAVEX_TRACE
Set, the library writes its load and unload trace lines to stderr.
.TP
.B QT_QPA_PLATFORM
The colour manager's window system, as for any Qt program; offscreen runs it without a display.
.SH EXIT STATUS
.TP
.B 0
The command did what it was asked.
.TP
.B 1
It failed; the messages on stderr say why.
.TP
.B 2
The command line was wrong (an unknown command or option, a missing value).
EOF
} >"$out.tmp"
mv "$out.tmp" "$out"
