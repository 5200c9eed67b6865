#!/bin/sh
# Starts the program given as $1 (with the display the environment names),
# checks that it is still running after two seconds (its window is up and
# its event loop waiting), then ends it. Exit status 0 when it started.
program="$1"
"$program" &
pid=$!
i=0
while [ $i -lt 20 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the program ended during start-up with exit code $?" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done
kill -TERM "$pid"
wait "$pid" 2>/dev/null
exit 0
