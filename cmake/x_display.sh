#!/bin/sh
# Runs a command on an X server of its own (Xvfb), for the tests that need a
# real display, and ends the server with it. Exits with the command's status.
#
#   x_display.sh [-s "<server arguments>"] command [arguments...]
#
# The server arguments default to one screen of 1280 x 1024 pixels at 24
# bits. The server picks a free display number itself and names it once it
# takes connections (-displayfd): tests started at the same moment never
# share a display, as they can when a free number is first looked for and a
# server then started on it. It listens on the machine only.
args="-screen 0 1280x1024x24"
if [ "$1" = -s ]; then
    args=$2
    shift 2
fi
dir=$(mktemp -d) || exit 1
if ! mkfifo "$dir/display"; then
    rm -rf "$dir"
    exit 1
fi
# The display number comes through the pipe; a server that does not start
# closes it with nothing said.
# shellcheck disable=SC2086
Xvfb -displayfd 3 $args -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' HUP INT TERM
read -r display <"$dir/display"
case $display in
    '' | *[!0-9]*)
        echo "x_display.sh: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        wait "$server" 2>/dev/null
        rm -rf "$dir"
        exit 1
        ;;
esac
DISPLAY=":$display" "$@"
code=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $code
