#!/usr/bin/env bash
# Every library part that the link maps show taken into the programs from outside the build tree
# is named in a "Dateien:" line of the notices file, with a notice under it. The file stands on
# its own on a Windows machine: it points at no file of the build machine, and GCC's runtime
# comes with the whole texts of its licence, the GPL 3 and the runtime library exception.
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
done < <(python3 "$here/../../cmake/linked_inputs.py" "$build" "$@")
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
if tr -d '\r' <"$notices" | grep -nE "(^|[[:space:]\`'(])/(usr|etc|var|opt|home)/"; then
  echo "notices point at a file of the build machine"; fail=1
fi
if grep -qxF libgcc.a <<<"$listed"; then
  python3 - "$notices" /usr/share/common-licenses/GPL-3 <<'EOF' || fail=1
import sys
notices = open(sys.argv[1], encoding="utf-8-sig").read().replace("\r\n", "\n")
if open(sys.argv[2], encoding="utf-8").read().strip("\n") not in notices:
    sys.exit("notices lack the whole GPL 3, which GCC's runtime library exception amends")
if not all(line in notices for line in ("GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1, 31 March 2009",
                                        "requirements of the license of GCC.")):
    sys.exit("notices lack the whole GCC Runtime Library Exception 3.1")
EOF
fi
exit $fail
