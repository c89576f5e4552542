#!/usr/bin/env bash
# Checks the web page's package: mage-power-<version>-web.zip, unpacked into a scratch
# folder, holds the page and the licences of what it ships, and the page opens from disk
# in Chromium and works there (the web tests' offline suite, run on the unpacked folder).
#
# Usage: tests/web_package.sh WEB_BUILD NATIVE_BUILD: the Emscripten build folder in
# which `cpack` has run, and a native build folder with mage-power, the tests' reference.
# Needs unzip, node, Chromium and the npm packages of package.json.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web_build=$(cd "$1" && pwd)
native_build=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$web_build/CMakeCache.txt")
zip=$web_build/mage-power-$version-web.zip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

unzip -q "$zip" -d "$scratch"
page=$scratch/mage-power-$version-web
for file in index.html style.css form.js calculator.js console.js dialogue.js xterm.js \
    xterm.css addon-fit.js LICENSE.txt THIRD-PARTY-NOTICES.txt offline.js service-worker.js \
    manifest.webmanifest icon.svg icon-192.png icon-512.png; do
    [[ -f $page/$file ]] || { echo "$zip lacks $file"; exit 1; }
done
# The terminal's scripts travel with their licences, word for word.
notices=$(<"$page/THIRD-PARTY-NOTICES.txt")
for package in xterm addon-fit; do
    license=$(<"$source_dir/node_modules/@xterm/$package/LICENSE")
    [[ $notices == *"$license"* ]] || { echo "$zip lacks the licence of @xterm/$package"; exit 1; }
done
MAGE_POWER_PAGE=$page MAGE_POWER_PROGRAM=$native_build/mage-power MAGE_POWER_VERSION=$version \
    node --test --test-reporter=tap "$source_dir/web/tests/offline.test.mjs"
echo "the web package opens from disk"
