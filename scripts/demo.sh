#!/usr/bin/env bash
# Installs what is needed, builds Celvan, makes the example scene (a ball
# bouncing over a painted background, 48 frames at 24 fps) and renders it
# with corvane into out/.
#
# Needs Debian 12 and root (or sudo) for the package install.
# Environment: CELVAN_DEMO_WIDTH (frame width, default 1024).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target corvane make_example_scene localbatchrender

build/bin/make_example_scene examples-out
build/bin/corvane image -width "${CELVAN_DEMO_WIDTH:-1024}" -o out examples-out/ball.scene

echo
echo "Frames are in $(pwd)/out (0001.tif .. 0048.tif)."
