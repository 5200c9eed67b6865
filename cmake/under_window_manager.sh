#!/bin/sh
# Runs the command given under a window manager (openbox) on the X display
# the environment names, for the tests of where windows open, which stays in
# front and which has the keyboard: on a bare X server no one decides those.
# openbox reads a configuration folder of its own, so a user's settings do
# not change what the tests see. Exits with the command's status; the tests
# wait, by state, for the window manager to have taken the display.
config=$(mktemp -d) || exit 1
XDG_CONFIG_HOME="$config" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$@"
code=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$config"
exit $code
