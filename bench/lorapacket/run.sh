#!/bin/sh
# Installs the locked decoder when needed and times it: run.sh [frames]
set -e
cd "$(dirname "$0")"
[ -d node_modules/lora-packet ] || npm ci --no-audit --no-fund
exec node decode.js "$@"
