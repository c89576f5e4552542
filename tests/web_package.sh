#!/usr/bin/env bash
# Checks the web page's package: mage-power-<version>-web.zip, unpacked into a scratch
# folder, holds the page and the licences of what it ships (the terminal's, and those of
# Emscripten's runtime and system libraries in its scripts), and the page opens from disk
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
for file in index.html style.css page.js calculator.js table-core.js \
    console.js dialogue.js xterm.js xterm.css addon-fit.js LICENSE.txt THIRD-PARTY-NOTICES.txt \
    service-worker.js manifest.webmanifest icon.svg icon-192.png icon-512.png; do
    [[ -f $page/$file ]] || { echo "$zip lacks $file"; exit 1; }
done
# The terminal's scripts travel with their licences, word for word.
notices=$(<"$page/THIRD-PARTY-NOTICES.txt")
for package in xterm addon-fit; do
    license=$(<"$source_dir/node_modules/@xterm/$package/LICENSE")
    [[ $notices == *"$license"* ]] || { echo "$zip lacks the licence of @xterm/$package"; exit 1; }
done
# So do the parts of Emscripten that its scripts hold, with the texts of Debian's
# emscripten package: the licences of its copyright file (their lines without the space
# that starts them, " ." an empty line), and the files of the libraries that it keeps.
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$web_build/CMakeCache.txt")
system_lib=$(cd "$(dirname "$toolchain")/../../.." && pwd)/system/lib
debian_licence() {
    awk -v name="License: $1" '
        found && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next }
        found { exit }
        $0 == name { if ((getline line) > 0 && line ~ /^ /) { found = 1; print substr(line, 2) } }
    ' /usr/share/doc/emscripten/copyright
}
for name in Expat NCSA~Mozilla NCSA~LLVM 'Apache-2.0 with LLVM exception'; do
    text=$(debian_licence "$name")
    [[ -n $text && $notices == *"$text"* ]] || { echo "$zip lacks the licence $name"; exit 1; }
done
for file in "$system_lib/libc/musl/COPYRIGHT" "$system_lib/libcxx/CREDITS.TXT" \
    "$system_lib/libcxxabi/CREDITS.TXT" "$system_lib/compiler-rt/CREDITS.TXT" \
    /usr/share/common-licenses/Apache-2.0; do
    text=$(<"$file")
    [[ $notices == *"$text"* ]] || { echo "$zip lacks $file"; exit 1; }
done
for component in 'Emscripten ' 'musl' 'LLVM libc++ and libc++abi' 'LLVM compiler-rt' 'dlmalloc'; do
    [[ $notices == *"-- $component"* ]] || { echo "$zip names no $component"; exit 1; }
done
MAGE_POWER_PAGE=$page MAGE_POWER_PROGRAM=$native_build/mage-power MAGE_POWER_VERSION=$version \
    node --test --test-reporter=tap "$source_dir/web/tests/offline.test.mjs"
echo "the web package opens from disk"
