#!/usr/bin/env bash
# Writes a text file as Notepad on every Windows shows it as it is: UTF-8 with a byte-order mark
# and CRLF line ends. windows-text.sh OUT [IN] (IN defaults to standard input)
set -euo pipefail
out=$1 in=${2:-/dev/stdin}
{
  printf '\xEF\xBB\xBF'
  sed '1s/^\xEF\xBB\xBF//; s/\r$//; s/$/\r/' "$in"
} >"$out.tmp"
mv "$out.tmp" "$out"
