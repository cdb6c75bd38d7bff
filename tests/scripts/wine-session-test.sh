#!/usr/bin/env bash
# The end of a Wine session (scripts/lib.sh), with stand-ins for Wine's programs: in_wine_session
# ends with its command's exit code, a command that fails under set -e stops there, and when the
# session's wineserver has gone it ends with 1 and says so. The wineserver of our prefix is told
# from another prefix's and from one that has just ended; the programs a crashed server left
# waiting are ended, and nothing else.
# wine-session-test.sh SOURCE_DIR
set -uo pipefail
lib=$1/scripts/lib.sh
. "$lib"
work=$(mktemp -d)
started=()
trap '{ kill -KILL "${started[@]}"; wait; } 2>/dev/null; rm -rf "$work"' EXIT
fail=0
prefix="$work/a build ü/wineprefix"
mkdir -p "$work/bin" "$prefix"
ln -s "$(command -v sleep)" "$work/bin/wineserver32"  # named so, as a running wineserver is
cp "$(command -v sleep)" "$work/bin/wine"             # its executable is Wine's loader
wine_environment "$prefix"
# Waits until the stand-in $1 runs as $2, not as the shell that starts it.
running_as() { until [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; do sleep 0.05; done; }

WINEPREFIX=$prefix-2 "$work/bin/wineserver32" 600 &
started+=($!)
running_as $! wineserver32
"$work/bin/wineserver32" 600 &
server=$!
started+=($server)
running_as $server wineserver32
ended=$(bash -c 'echo $$')

# What pgrep sees: an ended process besides the running ones; or none at all (no children of $ended).
while IFS='|' read -r seen expected; do
  found=$(pgrep() { eval "$seen"; }; wineserver_pid 2>"$work/err")
  [ "$found" = "$expected" ] && [ ! -s "$work/err" ] ||
    { echo "wineserver_pid gave '$found' (ours: '$expected') and said: $(cat "$work/err")"; fail=1; }
done <<EOF
echo \$ended; command pgrep "\$@"|$server
command pgrep -P \$ended "\$@"|
EOF

# in_wine_session in a script of its own, as the benches run it, whose session's wineserver is $1.
session() {
  LIB=$lib PREFIX=$prefix SERVER=$1 bash -c '
    set -euo pipefail
    . "$LIB"
    wine_environment "$PREFIX"
    start_wine_session() { SESSION_WINESERVER=$SERVER; }
    stop_wine_session() { :; }
    failsFirst() { false; echo "went on after a failure"; }
    in_wine_session -- "$@"' session "${@:2}"
}
said="ended during the run"
while IFS='|' read -r sessionServer expectedStatus expectedOut expectedErr command; do
  out=$(eval "session \$$sessionServer $command" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  if [ $status != "$expectedStatus" ] || [ "$out" != "$expectedOut" ] ||
    { [ -n "$expectedErr" ] && ! grep -qF "$expectedErr" <<<"$err"; } ||
    { [ -z "$expectedErr" ] && [ -n "$err" ]; }; then
    echo "$command, the session's wineserver $sessionServer: exit code $status, printed '$out', said '$err'"
    fail=1
  fi
done <<EOF
server|0|a  b||printf '%s\n' 'a  b'
server|3|||bash -c 'exit 3'
server|1|||failsFirst
ended|1||$said|true
ended|1||$said|bash -c 'exit 3'
EOF

WINEPREFIX=$prefix "$work/bin/wine" 600 &
stranded=$!
WINEPREFIX=$prefix-2 "$work/bin/wine" 600 &
other=$!
running_as $stranded wine
running_as $other wine
{
  end_stranded_wine_programs
  kill -TERM "$stranded" "$other"  # so that the waits end either way
  wait "$stranded"
  strandedStatus=$?
  wait "$other"
  otherStatus=$?
} 2>/dev/null
[ $strandedStatus = 137 ] || { echo "a stranded program of our prefix was not ended"; fail=1; }
[ $otherStatus = 143 ] || { echo "another prefix's program was ended"; fail=1; }
kill -0 "$server" || { echo "our wineserver was ended"; fail=1; }

[ $fail = 0 ] && echo "the session's end keeps the exit code, names a gone wineserver, ends strays"
exit $fail
