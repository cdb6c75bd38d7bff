#!/usr/bin/env bash
# What ORDALIX_CONTACT turns into (cmake/contact-line.cmake): characters that C, CMake or the
# shell read as their own (quotes, backslash, percent, semicolon, #, $) and letters that UTF-8 and
# Windows-1252 write differently come out as the line's 1252 bytes, each an escape; what the box
# cannot show as one line of text, or not inside the screen, stops the configuration, naming why.
# contact-line-test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/definition.cmake" <<SCRIPT
include($source/cmake/contact-line.cmake)
file(READ \${VALUE_FILE} value)
ordalix_contact_definition(definition "\${value}")
message("\${definition}")
SCRIPT
fail=0
expect() {
  local value=$1 expected=$2 out
  printf '%s' "$value" >"$work/value"
  out=$(cd "$work" && cmake -DVALUE_FILE="$work/value" -P definition.cmake 2>&1)
  if ! grep -qF -- "$expected" <<<"$out"; then
    echo "ORDALIX_CONTACT=$(printf '%q' "$value"): not $expected, but: $out"
    fail=1
  fi
}
expect 'a;b' 'ORDALIX_CONTACT_LINE="\x61\x3b\x62\x0D"'
expect '"\%#$' 'ORDALIX_CONTACT_LINE="\x22\x5c\x25\x23\x24\x0D"'
expect '"); x(); //' 'ORDALIX_CONTACT_LINE="\x22\x29\x3b\x20\x78\x28\x29\x3b\x20\x2f\x2f\x0D"'
expect ' ä € ' 'ORDALIX_CONTACT_LINE="\x20\xe4\x20\x80\x20\x0D"'
# The longest line, and the longest words: 60 characters and three spaces, 200 in all.
word60=$(printf 'x%.0s' $(seq 60))
expect "$word60 $word60 $word60 ${word60:0:17}" '\x20\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x78\x0D"'
expect "$(printf 'x%.0s' $(seq 201))" 'has 201 characters, more than the 200'
expect "Kontakt: ${word60}y" 'has a word of 61 characters, more than the 60'
expect "$(printf 'x%.0s' $(seq 200))" 'has a word of 200 characters, more than the 60'
# A no-break space joins two words into one; only a space breaks the line.
expect "${word60:0:30} ${word60:0:31}" '\x78\x78\x78\x0D"'
expect "${word60:0:30}"$'\u00a0'"${word60:0:31}" 'has a word of 62 characters, more than the 60'
# Nor does a space after an opening bracket or low quote: it stays with what follows, so that
# "( ( ( ..." before a word is one run, as wide as all of it.
opened=$(printf '( %.0s' $(seq 30))
expect "${opened}${word60:0:10}" 'has a word of 70 characters, more than the 60'
expect "Kontakt: [ ${word60:0:59}" 'has a word of 61 characters, more than the 60'
expect $'\u201e \u00bf '"${word60:0:57}" 'has a word of 61 characters, more than the 60'
expect "Kontakt: ( ${word60:0:58} ) ${word60}" '\x29\x20\x78'
expect ' ' 'is only spaces'
expect $'\u00a0\u00a0' 'is only spaces'
expect $' \u00a0 ' 'is only spaces'
expect $'a\rb' 'is one line'
expect $'a\nb' 'is one line'
expect $'a\tb' 'has a control character'
expect $'a\x01b' 'has a control character'
expect $'a\x7fb' 'has a control character'
expect '😀' 'a character that Windows-1252 lacks'
expect '中文' 'a character that Windows-1252 lacks'
[ $fail = 0 ] && echo "every contact line made into its escapes or refused"
exit $fail
