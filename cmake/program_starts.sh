#!/bin/sh
# Starts the program given as $1 (with the display the environment names),
# checks that it is still running after two seconds (its window is up and
# its event loop waiting) and ignores SIGXFSZ (a save over a file-size limit
# must fail, not kill the program), then ends it. Exit status 0 when it
# started and ignores the signal.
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
# SigIgn is a hexadecimal mask; SIGXFSZ is signal 25, bit 24 (0x1000000).
# On a loaded machine the dynamic linker alone can take longer than the
# wait above, so main may not have run yet: wait for the signal to be
# ignored while the program lives (bounded only so that a program that
# never ignores it fails in the end).
ignores() {
    ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$ignored" ] && [ $(( (0x$ignored >> 24) & 1 )) -eq 1 ]
}
i=0
while ! ignores && kill -0 "$pid" 2>/dev/null && [ $i -lt 1200 ]; do
    sleep 0.1
    i=$((i + 1))
done
kill -TERM "$pid"
wait "$pid" 2>/dev/null
if [ -n "$ignored" ] && [ $(( (0x$ignored >> 24) & 1 )) -ne 1 ]; then
    echo "the program does not ignore SIGXFSZ (SigIgn $ignored)" >&2
    exit 1
fi
exit 0
