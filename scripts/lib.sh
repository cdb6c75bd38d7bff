# Shared by the scripts: paths of the build tree, the Wine environment, and a virtual display.
# Sourced, not run.
ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
BUILD=${ORDALIX_BUILD:-$ROOT/build}
DEPS=${ORDALIX_DEPS:-$ROOT/build/deps}
WIN_BUILD=$BUILD/win32
NATIVE_BUILD=$BUILD/native

# The environment of every Wine run here, given its prefix: 32-bit, quiet, and without Mono,
# Gecko and the menu builder, which a test run needs none of.
wine_environment() {
  export WINEPREFIX=$1 WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
wine_environment "$BUILD/wineprefix"

# A Linux path as a Windows program under Wine takes it: drive Z: is the root.
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

jobs() { nproc 2>/dev/null || echo 2; }

# The first mirror that this machine's own apt sources name for a suite that matches the awk
# regular expression $1 (e.g. ^bookworm$, -security$); with $2 = not, for a suite that does not.
apt_mirror() {
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' |
    awk -v pattern="$1" -v not="${2:-}" '($1 ~ pattern) != (not == "not") { print $2; exit }'
}

# Creates the quiet Wine prefix once. Without a window manager, Wine waits 2 s whenever a
# managed window is hidden; unmanaged windows avoid that and show maximized pop-ups correctly.
ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/.ordalix-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.ordalix-ready"
  fi
  # Wine draws the caption buttons from Marlett (fonts-wine); without it the close button is the
  # letter "r". Debian 12's Wine 8 never reads fonts-wine's folder, only the prefix's Fonts folder
  # and the system's fonts (Wine 10 reads it); a link there serves both.
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ]; then
    ln -s "$marlett" "$fonts/marlett.ttf"
  fi
}

# Starts Xvfb on a free display number unless DISPLAY is usable already; sets STARTED_XVFB_PID.
# Size defaults to 1024x768x24. Xvfb chooses the number itself (-displayfd) and writes it once it
# accepts clients: a number without a lock file here may still be taken through the abstract
# socket, which a chroot shares with the machine, and a client would then reach that other server.
start_xvfb() {
  local size=${1:-1024x768x24} number i
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  STARTED_XVFB_PID=$!
  for i in $(seq 1 200); do
    if grep -q '^[0-9]\+$' "$number"; then
      export DISPLAY=":$(cat "$number")"
      rm -f "$number"
      return 0
    fi
    kill -0 "$STARTED_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number"
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${STARTED_XVFB_PID:-}" ]; then
    kill "$STARTED_XVFB_PID" 2>/dev/null || true
    wait "$STARTED_XVFB_PID" 2>/dev/null || true
    STARTED_XVFB_PID=
  fi
}

# True when process $1 runs for our prefix (it may have ended meanwhile: then false, quietly).
# The same path in another root (a chroot, a container) is another prefix: its programs and
# wineserver are none of ours.
of_our_prefix() {
  [ "$(stat -L -c %d:%i "/proc/$1/root" 2>/dev/null)" = "$(stat -c %d:%i /)" ] &&
    grep -qzxF -- "WINEPREFIX=$WINEPREFIX" "/proc/$1/environ" 2>/dev/null
}

# The pid of the wineserver of our prefix, if one runs (a crashed one may linger as a zombie).
# pgrep's hint when a pattern longer than a process name finds nothing is no error here.
wineserver_pid() {
  local p
  for p in $(pgrep -x 'wineserver(32|64)?' 2>/dev/null); do
    case $(ps -o stat= -p "$p") in Z*) continue ;; esac
    if of_our_prefix "$p"; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# False, saying so, when the wineserver that start_wine_session started has gone. A wineserver
# that crashes leaves every program that was waiting on it waiting for ever, and the next program
# starts a new one: the tests that were running then end at their time-out, and nothing in their
# own output says why.
wine_session_intact() {
  [ -n "${SESSION_WINESERVER:-}" ] || return 0
  [ "$(wineserver_pid || true)" = "$SESSION_WINESERVER" ] && return 0
  echo "The wineserver of this test session (pid $SESSION_WINESERVER) ended during the run, a crash" \
    "of Wine's: the programs that were waiting on it waited until their time-out." >&2
  return 1
}

# Stops the wineserver of our prefix only; other prefixes are left alone.
stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Ends the programs of our prefix that outlived their wineserver: after it crashed they wait for
# ever, and wineserver -k cannot reach them.
end_stranded_wine_programs() {
  local exe p
  for exe in $(find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname '*/wine' -o -lname '*/wine64' \
    -o -lname '*/wine-preloader' -o -lname '*/wine64-preloader' \) 2>/dev/null); do
    p=${exe#/proc/} p=${p%/exe}
    if of_our_prefix "$p"; then kill -KILL "$p" 2>/dev/null || true; fi
  done
}

# Everything a Wine test run needs: the prefix, a display (ours unless DISPLAY is set or
# ORDALIX_OWN_DISPLAY=1 asks for one), one persistent wineserver, and a warm-up program so that
# Wine's services start now, detached from the test runner's output pipes.
start_wine_session() {
  ensure_wine_prefix
  if [ -z "${DISPLAY:-}" ] || [ "${ORDALIX_OWN_DISPLAY:-0}" = 1 ]; then
    start_xvfb "${ORDALIX_SCREEN:-1024x768x24}"
  fi
  echo "$DISPLAY" > "$WINEPREFIX/display"
  stop_wineserver  # one left by an interrupted run: else wineserver -p fails
  wineserver -p </dev/null >/dev/null 2>&1
  SESSION_WINESERVER=$(wineserver_pid || true)
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # Holds the desktop open, else every test that shows a window costs a second more.
  local keeper=$WIN_BUILD/tools/wine_session_keeper.exe
  if [ -f "$keeper" ]; then
    local ready=$WINEPREFIX/desktop-ready i
    rm -f "$ready"
    wine "$keeper" "$(winpath "$ready")" </dev/null >/dev/null 2>&1 &
    for i in $(seq 1 200); do
      [ -e "$ready" ] && break
      sleep 0.05
    done
  fi
}

stop_wine_session() {
  stop_wineserver
  end_stranded_wine_programs
  rm -f "$WINEPREFIX/display"
  stop_xvfb
}

# Runs a command in a Wine session that ends with it (the benches, scripts/ctest-win32), once
# the files it needs are built:
#   in_wine_session [--own-display] [--screen WxHxD] [FILE...] -- COMMAND [ARGUMENT...]
# --own-display: a virtual display of its own even where DISPLAY is set; --screen: its size,
# unless ORDALIX_SCREEN gives one (start_wine_session).
in_wine_session() {
  local own=${ORDALIX_OWN_DISPLAY:-0} screen=${ORDALIX_SCREEN:-} file
  local files=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
      --own-display) own=1 ;;
      --screen) screen=${ORDALIX_SCREEN:-$2}; shift ;;
      *) files+=("$1") ;;
    esac
    shift
  done
  shift
  for file in "${files[@]}"; do
    [ -f "$file" ] || { echo "build first: scripts/build win32" >&2; exit 1; }
  done
  trap end_wine_session EXIT
  if [ -n "$screen" ]; then
    ORDALIX_OWN_DISPLAY=$own ORDALIX_SCREEN=$screen start_wine_session
  else
    ORDALIX_OWN_DISPLAY=$own start_wine_session
  fi
  "$@"
}

# in_wine_session's exit trap: the command's exit code, or 1 when the session's wineserver ended
# during it. A trap, so that under set -e the command stops at its first failure as it would alone.
end_wine_session() {
  local status=$?
  wine_session_intact || status=1
  stop_wine_session
  exit $status
}

# The benches print each figure once more as an "@figure KEY VALUE" line for bench/figures-table
# (bench/figures.h); a reader's view of their output leaves those out.
without_figure_lines() { grep -v '^ *@figure '; }

# The count a bench script takes (runs or rounds): the default when none is given, else 1 to 9999;
# anything else, or a second argument, ends the script with its usage line and exit code 2.
bench_count() {
  local default=$1 usage=$2
  shift 2
  local count=${1:-$default}
  if [ $# -gt 1 ] || ! [[ $count =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "usage: $usage" >&2
    exit 2
  fi
  echo "$count"
}
