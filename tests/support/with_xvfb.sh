#!/usr/bin/env bash
# Runs a command on a private Xvfb display, for tests that open real windows.
# Usage: with_xvfb.sh <command> [arguments...]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb 1600x1200x24

"$@"
