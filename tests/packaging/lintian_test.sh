#!/bin/sh
# Builds the Debian package into a temporary folder and runs lintian on it:
# no errors allowed; warnings are printed. lintian_test.sh BUILD_DIR CPACK LINTIAN
set -eu
BUILD_DIR="$1"
CPACK="$2"
LINTIAN="$3"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT/cpack" \
    -D CPACK_OUTPUT_FILE_PREFIX="$OUT" >"$OUT/cpack.log" 2>&1 || { cat "$OUT/cpack.log"; exit 1; }
set -- "$OUT"/mitoitin_*.deb
[ -f "$1" ] || { echo "no package in $OUT" >&2; exit 1; }
dpkg-deb --info "$1"
"$LINTIAN" --fail-on error --display-info "$1"
