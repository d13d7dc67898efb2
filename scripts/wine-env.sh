# Sourced by the scripts that run Windows executables: the project's own Wine
# prefix, quiet, without desktop integration, and with a silent sound device.
export WINEPREFIX="${HALVANE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/halvane/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEARCH=win64
_halvane_alsa="${WINEPREFIX%/*}/alsa-null.conf"
export ALSA_CONFIG_PATH="$_halvane_alsa"

halvane_wine_prepare() {
  mkdir -p "${WINEPREFIX%/*}"
  [ -f "$_halvane_alsa" ] || printf 'pcm.!default { type null }\n' > "$_halvane_alsa"
  if [ ! -f "$WINEPREFIX/.halvane-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    # Without Managed=N, hiding a captioned window costs seconds under Xvfb.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.halvane-ready"
  fi
}

# Starts a private X server when asked to (or when there is no display) and
# keeps a persistent wineserver so that each test process starts quickly.
halvane_display_start() {
  if [ "${1:-}" = "private" ] || [ -z "${DISPLAY:-}" ]; then
    # HALVANE_DISPLAY_FIRST lets parallel runs keep to separate numbers.
    local n=${HALVANE_DISPLAY_FIRST:-99}
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    # -noreset: otherwise the server resets whenever its last client leaves
    # (between two tests, say) and turns away whoever connects meanwhile.
    # HALVANE_XVFB_SCREENS (say "1920x1080x24 1280x1024x24") gives a desktop
    # of several screens side by side, joined by Xinerama: Xvfb cannot place
    # its screens, so a nested Xephyr on the next free number holds them.
    if [ -n "${HALVANE_XVFB_SCREENS:-}" ]; then
      command -v Xephyr >/dev/null || { echo "Xephyr is missing (xserver-xephyr)" >&2; return 1; }
      local nested=() x=0 height=0 geometry w h
      for geometry in $HALVANE_XVFB_SCREENS; do
        w=${geometry%%x*}; h=${geometry#*x}; h=${h%%x*}
        nested+=(-screen "${w}x${h}+${x}+0")
        x=$((x + w)); [ "$h" -gt "$height" ] && height=$h
      done
      Xvfb ":$n" -screen 0 "${x}x${height}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
      HALVANE_XVFB_PID=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      local host=$n
      n=$((n + 1))
      while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
      DISPLAY=":$host" Xephyr ":$n" +xinerama "${nested[@]}" -nolisten tcp -noreset >/dev/null 2>&1 &
      HALVANE_XEPHYR_PID=$!
    else
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      HALVANE_XVFB_PID=$!
    fi
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  # Wine takes the monitors from RandR, where a nested server has one output;
  # without it, from Xinerama's screens.
  if [ -n "${HALVANE_XEPHYR_PID:-}" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1 || true
  fi
  wineserver -p >/dev/null 2>&1 || true
  # Start Wine's own background processes now, detached from any pipe: the
  # first Windows program in a session starts them, and they would otherwise
  # keep the caller's output pipe open for as long as the server lives.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

halvane_display_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${HALVANE_XEPHYR_PID:-}" ]; then
    kill "$HALVANE_XEPHYR_PID" 2>/dev/null || true
    wait "$HALVANE_XEPHYR_PID" 2>/dev/null || true
  fi
  if [ -n "${HALVANE_XVFB_PID:-}" ]; then
    kill "$HALVANE_XVFB_PID" 2>/dev/null || true
    wait "$HALVANE_XVFB_PID" 2>/dev/null || true
  fi
}

# --- The program under test in the end-to-end scripts -------------------------
# A script starts the program with halvane_launch, which first waits until the
# copy an earlier run left has gone (its single-instance mutex is free), and
# looks only at the windows of the processes that launch started: each launch
# marks its processes with a variable of its own in their environment, which
# Wine hands on to every process they start, and Wine names the process of
# each X window in its _NET_WM_PID property.
_halvane_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
halvane_notch_name="Halvane Tirrel Edition"
unset HALVANE_E2E_LAUNCH  # a caller's mark is not this script's

# Waits until eval "$1" succeeds, for up to $2 seconds (whole seconds).
halvane_wait_for() {
  local _hw_condition=$1 _hw_end=$(( $(date +%s%N) + $2 * 1000000000 ))
  while :; do
    eval "$_hw_condition" && return 0
    [ "$(date +%s%N)" -lt "$_hw_end" ] || return 1
    sleep 0.1
  done
}

# Waits until no copy of the program runs in the prefix, for up to $1 seconds
# (30 by default). The helper is built with the Windows tests; CTest names it
# in HALVANE_INSTANCE_GONE, a run by hand finds it in the Windows build.
halvane_wait_gone() {
  local helper=${HALVANE_INSTANCE_GONE:-$_halvane_scripts/../build/windows/tests/halvane_instance_gone.exe}
  if [ ! -f "$helper" ]; then
    echo "no $helper: build the Windows tests, or name it in HALVANE_INSTANCE_GONE" >&2
    return 1
  fi
  wine "$helper" "${1:-30}" </dev/null >/dev/null 2>&1 && return 0
  echo "a copy of the program still runs in $WINEPREFIX after ${1:-30} s" >&2
  return 1
}

# A new mark for the processes started from now on.
halvane_new_launch() {
  HALVANE_E2E_LAUNCH="$$.$RANDOM.$(date +%s%N)"
  export HALVANE_E2E_LAUNCH
}

# Starts the command (wine and the program, or what starts it) in the
# background, in the current folder and without input or output, once no
# copy runs; its pid is then in halvane_pid.
halvane_launch() {
  halvane_wait_gone || return 1
  halvane_new_launch
  "$@" </dev/null >/dev/null 2>&1 &
  halvane_pid=$!
}

# Whether the X window $1 belongs to a process of the latest launch.
halvane_own_window() {
  local pid
  [ -n "${HALVANE_E2E_LAUNCH:-}" ] || return 1
  pid=$(xprop -id "$1" _NET_WM_PID 2>/dev/null | awk '/= / {print $NF}')
  [ -n "$pid" ] && grep -qsxzF "HALVANE_E2E_LAUNCH=$HALVANE_E2E_LAUNCH" "/proc/$pid/environ"
}

# The X windows that xdotool search finds with the given options and that
# belong to a process of the latest launch.
halvane_windows() {
  local id
  for id in $(xdotool search "$@" 2>/dev/null); do
    halvane_own_window "$id" && echo "$id"
  done
  return 0
}

# The launched program's notch window; status 1 when it has none.
halvane_notch() {
  local id
  id=$(halvane_windows --name "^$halvane_notch_name\$" | head -1)
  [ -n "$id" ] && echo "$id"
}

# xwininfo's report on the notch window; status 1 when there is none.
halvane_notch_info() {
  local id
  id=$(halvane_notch) && xwininfo -id "$id"
}

# Whether the notch window is mapped and shown.
halvane_notch_shown() {
  halvane_notch_info 2>/dev/null | grep -q IsViewable
}
