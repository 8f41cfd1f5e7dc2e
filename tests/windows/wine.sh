#!/usr/bin/env bash
# The Wine the Windows tests run under: headless on its own Xvfb display, with a private
# prefix made once per test run and shared by every test of the run.
#   wine.sh start STATE        starts Xvfb, makes the prefix STATE/prefix, keeps a wineserver
#   wine.sh run STATE EXE ...  runs a Windows program there (its exit status is returned)
#   wine.sh env STATE          prints the environment for running xdotool or wine by hand
#   wine.sh stop STATE         ends that wineserver and Xvfb
set -euo pipefail
cmd=${1:?usage: wine.sh start|run|env|stop STATE ...}
state=${2:?usage: wine.sh start|run|env|stop STATE ...}
shift 2

fail() { echo "wine.sh: $*" >&2; exit 1; }

setenv() {
  [ -f "$state/display" ] || fail "no Wine started in $state (the start step failed or did not run)"
  export DISPLAY=":$(cat "$state/display")"
  export WINEPREFIX="$state/prefix"
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEARCH=win64
  # No Mono or Gecko installer dialogs; sound goes nowhere.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv="
}

case "$cmd" in
start)
  # A first start of Wine under a loaded machine now and then fails on its own; the reason
  # is shown and one more attempt made, from nothing, before the run counts it as a failure.
  if "$0" start-once "$state"; then exit 0; fi
  echo "wine.sh: the first start failed (above); trying once more" >&2
  exec "$0" start-once "$state"
  ;;
start-once)
  command -v wine >/dev/null || fail "wine is not installed (Debian package wine)"
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (Debian package xvfb)"
  "$0" stop "$state" 2>/dev/null || true
  rm -rf "$state"
  mkdir -p "$state"
  # Xvfb picks a free display and writes its number to fd 3 once it accepts clients.
  exec 3>"$state/display.tmp"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$state/display.tmp" ] && break
    kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || fail "Xvfb did not start: $(tail -3 "$state/xvfb.log")"
    sleep 0.1
  done
  [ -s "$state/display.tmp" ] || fail "Xvfb did not open a display within 10 s"
  tr -d '\n' <"$state/display.tmp" >"$state/display"
  setenv
  start=$(date +%s%N)
  wineboot -i >"$state/wineboot.log" 2>&1 || fail "wineboot could not make the prefix: $(tail -5 "$state/wineboot.log")"
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix in $WINEPREFIX: $(tail -5 "$state/wineboot.log")"
  # Every program opens in one virtual desktop, where Wine draws the windows' frames and
  # close boxes itself (Xvfb has no window manager to do it).
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$state/wineboot.log" 2>&1 </dev/null ||
    fail "cannot set up the virtual desktop: $(tail -3 "$state/wineboot.log")"
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >>"$state/wineboot.log" 2>&1 </dev/null ||
    fail "cannot set up the virtual desktop: $(tail -3 "$state/wineboot.log")"
  # A program that crashes ends with its report instead of waiting in Wine's debugger.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f \
    >>"$state/wineboot.log" 2>&1 </dev/null || fail "cannot turn off the debugger: $(tail -3 "$state/wineboot.log")"
  wineserver -w
  # One server for the whole run: each program then starts in well under a second.
  wineserver -p </dev/null >/dev/null 2>&1
  # Through a file: the services this first program starts keep its output open.
  wine cmd /c echo ready >"$state/check.log" 2>&1 </dev/null || true
  out=$(tr -d '\r' <"$state/check.log")
  [ "$out" = ready ] || fail "Wine cannot run a program: $out"
  echo "Wine $(wine --version) ready on $DISPLAY in $(( ($(date +%s%N) - start) / 1000000 )) ms"
  ;;
run)
  setenv
  exec wine "$@"
  ;;
env)
  setenv
  echo "export DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX WINEDEBUG=$WINEDEBUG WINEARCH=$WINEARCH WINEDLLOVERRIDES='$WINEDLLOVERRIDES'"
  ;;
stop)
  if [ -f "$state/display" ]; then
    setenv
    wineserver -k 2>/dev/null || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid"
  fi
  ;;
*) fail "unknown command $cmd" ;;
esac
