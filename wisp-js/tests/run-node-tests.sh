#!/bin/sh
# Runs JavaScript test files in one node.exe under Wine.
# Usage: run-node-tests.sh NODE_EXE LOG_FILE TEST_FILE...
# node.exe under Wine cannot write to a Unix pipe, so its output goes to a
# file that is printed once it has ended. The processes it starts share the
# file; the runner waits for each of them to end before it exits itself, so
# nothing writes to the file any more when it is printed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
node=$1
log=$2
shift 2
cd "$here" || exit 1
# Wine's prefix reports an older Windows than node.exe checks for.
export NODE_SKIP_PLATFORM_CHECK=1
"$here/../../testing/wine-run" "$node" run.js "$@" >"$log" 2>&1
status=$?
cat "$log"
exit "$status"
