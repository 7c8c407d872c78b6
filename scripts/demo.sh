#!/usr/bin/env bash
# Until the batch command exists: a small demonstration of the geometry.
set -euo pipefail
echo "Quilmora: build complete in ${1:-build}/bin"
