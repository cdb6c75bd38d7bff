#!/usr/bin/env bash
# Every library part that the link maps show taken into the programs from outside the build tree
# is named in a "Dateien:" line of the notices file, with a notice under it.
# check-notices.sh NOTICES BUILD_DIR MAP...
set -euo pipefail
notices=$1 build=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
[ -s "$notices" ] || { echo "no notices file $notices"; exit 1; }
listed=$(tr -d '\r' <"$notices" | sed -n 's/^Dateien: //p' | tr ',' '\n' | sed 's/^ *//; /^$/d')
fail=0
while read -r part; do
  grep -qxF "$(basename "$part")" <<<"$listed" || { echo "notices lack $part"; fail=1; }
done < <("$here/../../cmake/linked-inputs.sh" "$build" "$@")
# Each section: a rule, the names, the files, a rule, then its text up to the next rule, which
# may not be empty.
empty=$(tr -d '\r' <"$notices" | awk '
  length($0) == 78 && /^=+$/ { if (files) { files = 0; intext = 1; lines = 0 }
                               else if (intext) { if (!lines) n++; intext = 0 }
                               next }
  /^Dateien: / { files = 1; next }
  intext && NF { lines++ }
  END { if (intext && !lines) n++; print n + 0 }')
[ "$empty" = 0 ] || { echo "$empty notices without text"; fail=1; }
exit $fail
