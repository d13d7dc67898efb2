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
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    HALVANE_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  wineserver -p >/dev/null 2>&1 || true
  # Start Wine's own background processes now, detached from any pipe: the
  # first Windows program in a session starts them, and they would otherwise
  # keep the caller's output pipe open for as long as the server lives.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

halvane_display_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${HALVANE_XVFB_PID:-}" ]; then
    kill "$HALVANE_XVFB_PID" 2>/dev/null || true
    wait "$HALVANE_XVFB_PID" 2>/dev/null || true
  fi
}
