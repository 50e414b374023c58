# Sourced by the scripts that drive the real program: a private desktop (Xvfb, openbox, a session bus and the
# accessibility bus) in a temporary home, torn down on exit. After `start_desktop`, DISPLAY and
# DBUS_SESSION_BUS_ADDRESS point at it, $tmp is the home and `pids` holds what to stop (last started, first stopped).
# `start_login_site` starts the local login site (tests/e2e/login-site.py): $site is its address, $tmp/site.log
# gets its events.
tmp=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    # Whatever was started detached with the home in its command line (browsers and their profiles).
    pkill -f -- "$tmp" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -s $tmp/program.log ]] && tail -20 "$tmp/program.log" >&2
    exit 1
}

start_desktop() {
    local tool
    for tool in Xvfb openbox xdotool dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (scripts/install-deps.sh)"

    export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp
    mkdir -p "$XDG_CONFIG_HOME/Rudavadu" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
    [[ -s $tmp/display ]] || fail "Xvfb did not start"
    exec 3>&-
    export DISPLAY=":$(head -1 "$tmp/display")"
    openbox >/dev/null 2>&1 &
    pids+=($!)

    exec 4>"$tmp/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=4 >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $tmp/bus ]] && break; sleep 0.1; done
    [[ -s $tmp/bus ]] || fail "the session bus did not start"
    exec 4>&-
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$tmp/bus")
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/at-spi.log" 2>&1 &
    pids+=($!)
    local up=
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
            up=1 && break
        sleep 0.1
    done
    [[ -n $up ]] || fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

start_login_site() {
    # The site: its port on the first line, then one line per event.
    exec 5< <(exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../e2e/login-site.py")
    pids+=($!)
    local port
    read -r -t 20 port <&5 || fail "the login site did not start"
    cat <&5 >"$tmp/site.log" &
    pids+=($!)
    site="http://127.0.0.1:$port/"
}
