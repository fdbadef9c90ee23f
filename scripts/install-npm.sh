#!/usr/bin/env bash
# Installs the web libraries the browser tests serve to their pages, at the
# versions pinned in tests/fixtures/npm/package.json and its lock file, into
# tests/fixtures/npm/node_modules (not committed). Their own install scripts
# are not run. Does nothing when they are all there at those versions.
set -euo pipefail
cd "$(dirname "$0")/../tests/fixtures/npm"
npm ls --offline --all >/dev/null 2>&1 && exit 0
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
