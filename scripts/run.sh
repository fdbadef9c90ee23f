#!/usr/bin/env bash
# Starts the freshly built program; see README.md.
set -euo pipefail
build=${1:-build}
exec "$build/src/tools/kelvane-data" --help
