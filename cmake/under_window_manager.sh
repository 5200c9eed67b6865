#!/bin/sh
# Runs the command given under a window manager (openbox) on the X display
# the environment names, for the tests of where windows open, which stays in
# front and which has the keyboard: on a bare X server no one decides those.
# openbox reads a configuration folder of its own, so a user's settings do
# not change what the tests see. Exits with the command's status.
#
# The command starts once openbox has taken the display and set itself up:
# openbox claims the display before it has set itself up, and a window
# mapped in between can wait, unmanaged and unseen, until some later event
# on the display wakes openbox. openbox runs its start-up command once it
# is set up; that command says so through a pipe, or openbox's end does.
config=$(mktemp -d) || exit 1
ready="$config/ready"
if ! mkfifo "$ready"; then
    rm -rf "$config"
    exit 1
fi
# Held open both ways, so neither writer below waits for a reader.
exec 3<>"$ready"
(
    XDG_CONFIG_HOME="$config" openbox --sm-disable --startup "sh -c 'echo up >$ready'" \
        >/dev/null 2>&1 &
    echo $! >"$config/pid"
    wait $!
    echo gone >"$ready"
) &
watcher=$!
read -r state <&3
if [ "$state" != up ]; then
    echo "under_window_manager.sh: openbox did not start" >&2
fi
"$@"
code=$?
if kill -0 "$watcher" 2>/dev/null; then
    kill "$(cat "$config/pid")" 2>/dev/null
fi
wait "$watcher" 2>/dev/null
exec 3>&-
rm -rf "$config"
exit $code
