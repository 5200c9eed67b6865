#!/bin/sh
# Runs the command given and passes only when it ends with exit code 0 and
# writes nothing on standard error (what it wrote is shown on failure).
errors=$(mktemp) || exit 1
# Qt complains on standard error without a private runtime folder.
if [ -z "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
    export XDG_RUNTIME_DIR
    made_runtime=yes
fi
"$@" 2>"$errors"
code=$?
if [ "$made_runtime" = yes ]; then
    rm -rf "$XDG_RUNTIME_DIR"
fi
if [ $code -ne 0 ] || [ -s "$errors" ]; then
    echo "exit code $code; standard error:" >&2
    cat "$errors" >&2
    rm -f "$errors"
    exit 1
fi
rm -f "$errors"
exit 0
