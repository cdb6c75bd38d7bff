#!/usr/bin/env bash
# Writes the notices file of the program folder from what the linker put into the programs:
# every library part taken from outside the build tree is traced to its notice, the copyright
# file of the Debian package that installed it, or the LICENSE of the libpng source we built.
# Each distinct text goes in once, headed by the packages and files it covers and the programs
# that hold those files. A part whose notice cannot be found stops the build, so that a library
# added later cannot slip in without.
# UTF-8 with a byte-order mark and CRLF line ends (windows-text.sh).
# make-notices.sh OUTPUT BUILD_DIR PNG_LIBRARY LIBPNG_SOURCE_DIR MAP...
set -euo pipefail
out=$1 build=$2 pngLibrary=$(readlink -m "$3") pngSource=$4
shift 4
here=$(dirname "$0")
# The parts' paths go one a line and may hold spaces: lists of them are split at line ends only.
IFS=$'\n'
inputs=$("$here/linked-inputs.sh" "$build" "$@")
[ -n "$inputs" ] || { echo "make-notices.sh: the link maps name no library" >&2; exit 1; }
# Which program holds which part: a map is named after its program.
declare -A programsOf  # path -> programs
programs=()
for map in "$@"; do
  program=$(basename "$map" .map).exe
  programs+=("$program")
  for path in $("$here/linked-inputs.sh" "$build" "$map"); do
    programsOf[$path]="${programsOf[$path]:-} $program"
  done
done

declare -A owner  # path -> package
while IFS= read -r line; do
  packages=${line%%: /*} path=${line#*: }
  owner[$path]=${packages%%,*}
  owner[$path]=${owner[$path]%%:*}  # no architecture qualifier
done < <(dpkg -S $inputs 2>/dev/null || true)

declare -A textOf names files paths  # key -> text file, names, files, paths
missing=0
for path in $inputs; do
  if [ "$path" = "$pngLibrary" ]; then
    name=libpng text=$pngSource/LICENSE
  elif [ -n "${owner[$path]:-}" ]; then
    name=${owner[$path]} text=/usr/share/doc/${owner[$path]}/copyright
  else
    echo "make-notices.sh: $path is linked in, but no package installed it" >&2
    missing=1
    continue
  fi
  if [ ! -s "$text" ]; then
    echo "make-notices.sh: $path is linked in, but its notice $text is missing" >&2
    missing=1
    continue
  fi
  # Packages of one source share the same copyright text: one section for them.
  key=$(sha256sum <"$text" | cut -d' ' -f1)
  textOf[$key]=$text
  names[$key]="${names[$key]:-} $name"
  files[$key]="${files[$key]:-} $(basename "$path")"
  paths[$key]="${paths[$key]:-}"$'\n'"$path"
done
[ $missing = 0 ] || exit 1

words() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort -u | paste -sd' ' | sed 's/ /, /g'; }
# The programs that hold parts of a section; a program that holds only some of them, with those.
holders() {
  local program path all held list=
  for program in "${programs[@]}"; do
    all=1 held=
    for path in ${paths[$1]}; do
      if [[ " ${programsOf[$path]} " == *" $program "* ]]; then
        held="$held $(basename "$path")"
      else
        all=0
      fi
    done
    [ -n "$held" ] || continue
    [ $all = 1 ] && list="$list; $program" || list="$list; $program ($(words <<<"$held"))"
  done
  echo "${list#; }"
}
rule=$(printf '=%.0s' $(seq 1 78))
{
  echo "Ordalix: Hinweise zu den Bibliotheken in Ordalix.exe und Vesk.exe"
  echo
  echo "Die Programme enthalten Teile der folgenden Bibliotheken, fest eingebunden; welches"
  echo "Programm welche Teile, steht bei jedem Abschnitt unter \"Enthalten in\". Ihre Lizenzen"
  echo "verlangen, dass ihre Hinweise jeder Kopie beiliegen: hier stehen sie im Wortlaut, wie sie"
  echo "den Paketen beiliegen, aus denen die Programme gebaut sind."
  # Sections in the order of their names.
  for key in $(for k in "${!textOf[@]}"; do printf '%s\t%s\n' "$(words <<<"${names[$k]}")" "$k"; done |
               LC_ALL=C sort | cut -f2); do
    echo
    echo "$rule"
    echo "$(words <<<"${names[$key]}")"
    echo "Enthalten in: $(holders "$key")"
    echo "Dateien: $(words <<<"${files[$key]}")"
    echo "$rule"
    echo
    cat "${textOf[$key]}"
  done
} | "$here/windows-text.sh" "$out"
