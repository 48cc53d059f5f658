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
  echo ".SH FILES"
  echo "The colour folder beside the program's folder (../color), or the one installed with it"
  echo "(share/tintara/color)."
} >"$out.tmp"
mv "$out.tmp" "$out"
