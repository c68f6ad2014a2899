#!/usr/bin/env bash
# Builds the tool and starts its window. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/stage.sh app
exec build/app/src/qt-window/app/ConvertFromZentu
