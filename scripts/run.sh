#!/usr/bin/env bash
# Installs what is missing, builds, and starts Snipel: scripts/run.sh [video]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/snipel "$@"
