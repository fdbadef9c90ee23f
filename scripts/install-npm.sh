#!/usr/bin/env bash
# Installs the web libraries the browser tests serve to their pages (pinned
# in tests/fixtures/npm/package.json and its lock file) into
# tests/fixtures/npm/node_modules, which is not committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/tests/fixtures/npm"
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
