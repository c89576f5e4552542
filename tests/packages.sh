#!/usr/bin/env bash
# Checks the packages that CPack made: installed or unpacked into a scratch folder, each
# one's program answers a whole dialogue byte for byte; the .deb's program needs nothing
# beyond the C library, and the .deb says so; the archive's program is fully static and
# answers inside a root that holds nothing else; the .exe carries the project's version;
# the manual page lints clean; lintian finds nothing wrong with the .deb; each package
# carries the notices of the libraries linked into its program, with their licences.
#
# Usage: tests/packages.sh LINUX_BUILD WINDOWS_BUILD, two build folders in which `cpack`
# has run, on the machine that built them: the notices must name the versions of the
# libraries that dpkg gives here for the builds' compilers. Needs dpkg-deb, lintian,
# mandoc, groff, unzip, wine and python3-pefile, and root (or unprivileged user
# namespaces) for chroot.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")
windows_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
check() { # description, then the command that must succeed
    local what=$1
    shift
    if "$@"; then
        printf 'ok      %s\n' "$what"
    else
        printf 'FAILED  %s\n' "$what"
        failures=$((failures + 1))
    fi
}

# One calculation typed ahead, then choice 2; what the program must write for it.
input=$'1 100000 1 1 1 1 1\n2\n'
menu=$'Menu\n1)Calculate Power\n2)Quit\nEnter Number Choice:'
prompts=$'\n\nEnter Mage NetPower:\nEnter Forts:\nEnter number of Allies:\nEnter Barriers:\nEnter Acres:Enter Spell Level:'
results=$'\nMage Power =100000\nBase Power =35320\nArmy Power =64680\n\n'
expected=$menu$prompts$results$menu

answers_the_dialogue() {
    local output
    output=$(printf '%s' "$input" | "$1"; printf x) # the x keeps trailing line breaks
    [[ ${output%x} == "$expected" ]]
}

same_bytes() { cmp -s "$1" "$2"; }

# The file holds each of the given texts.
mentions() {
    local file=$1 text
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$file" || { echo "  $file lacks: $text"; return 1; }
    done
}

# The Debian package that holds the toolchain's library $2 for compiler $1, and its
# source package's version: what the notices must name.
library_source() {
    local path package
    path=$(realpath "$("$1" -print-file-name="$2")")
    package=$(dpkg-query --search "$path" | sed 's/[:,].*//')
    dpkg-query --show --showformat='${source:Package} ${source:Version}' "$package"
}
licences=/usr/share/common-licenses

# Inside a root that holds only the program: nothing the system has can help it.
answers_in_an_empty_root() {
    local root=$scratch/empty-root output as_root=()
    ((EUID == 0)) || as_root=(unshare --map-root-user)
    mkdir "$root"
    cp "$1" "$root/mage-power"
    output=$(printf '%s' "$input" | "${as_root[@]}" chroot "$root" /mage-power; printf x)
    [[ ${output%x} == "$expected" ]]
}

# No program interpreter and no dynamic section: the kernel runs the file as it is.
fully_static() {
    ! readelf --program-headers "$1" | grep -q INTERP &&
        readelf --dynamic "$1" | grep -q 'no dynamic section'
}

only_the_c_library() {
    local libraries
    libraries=$(ldd "$1" | awk '{print $1}' | sed 's|.*/||' | sort | tr '\n' ' ')
    [[ $libraries == "ld-linux-x86-64.so.2 libc.so.6 linux-vdso.so.1 " ]] ||
        { echo "  needs: $libraries"; return 1; }
}

deb=$linux_build/mage-power_${version}_amd64.deb
tarball=$linux_build/mage-power-$version-linux-x86_64.tar.gz
zip=$windows_build/mage-power-$windows_version-win64.zip
check "the three packages carry version $version in their names" \
    test -f "$deb" -a -f "$tarball" -a -f "$zip" -a "$windows_version" = "$version"

# The .deb, installed into a scratch root.
dpkg-deb -x "$deb" "$scratch/deb"
check ".deb: its metadata gives version $version" \
    test "$(dpkg-deb -f "$deb" Version)" = "$version"
check ".deb: /usr/bin/mage-power answers the dialogue" \
    answers_the_dialogue "$scratch/deb/usr/bin/mage-power"
check ".deb: the program needs only the C library" only_the_c_library "$scratch/deb/usr/bin/mage-power"
check ".deb: it depends on the C library" \
    grep -q '^libc6 (>= [0-9.]*)$' <(dpkg-deb -f "$deb" Depends)
# The project's licence, as the copyright file's License paragraph holds it.
indented_licence=$(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /')
deb_copyright=$scratch/deb/usr/share/doc/mage-power/copyright
read -r cxx_source cxx_version <<<"$(library_source g++ libstdc++.a)"
check ".deb: its copyright file, in Debian's format, holds the licence and names the C++ runtime linked in" \
    mentions "$deb_copyright" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$indented_licence" "Files: usr/bin/mage-power" "GCC C++ runtime" \
    "source package $cxx_source $cxx_version" "GCC RUNTIME LIBRARY EXCEPTION" \
    "/usr/share/common-licenses/GPL-3"
check ".deb: the manual page gives version $version" \
    grep -q "mage-power $version" <(zcat "$scratch/deb/usr/share/man/man1/mage-power.1.gz")
check ".deb: lintian finds no error or warning" \
    lintian --allow-root --fail-on error,warning "$deb"

# The .tar.gz, unpacked.
tar -xzf "$tarball" -C "$scratch"
unpacked=$scratch/mage-power-$version-linux-x86_64
check ".tar.gz: bin/mage-power answers the dialogue" answers_the_dialogue "$unpacked/bin/mage-power"
check ".tar.gz: the program is fully static" fully_static "$unpacked/bin/mage-power"
check ".tar.gz: the program answers the dialogue inside an empty root" \
    answers_in_an_empty_root "$unpacked/bin/mage-power"
check ".tar.gz: the licence travels with it" \
    same_bytes "$source_dir/LICENSE" "$unpacked/share/doc/mage-power/copyright"
third_party=$unpacked/share/doc/mage-power/third-party
read -r libc_source libc_version <<<"$(library_source g++ libc.a)"
check ".tar.gz: the notice names the C library and the C++ runtime linked in, the versions of their sources, and how to relink" \
    mentions "$third_party/README.md" "GNU C Library" "\`$libc_source\` $libc_version" \
    "apt-get source glibc=$libc_version" "\`$cxx_source\` $cxx_version" \
    "GCC Runtime Library Exception" "cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build"
check ".tar.gz: the LGPL 2.1 and the GPL 3 travel with it" eval \
    'same_bytes $licences/LGPL-2.1 "$third_party/LGPL-2.1" && same_bytes $licences/GPL-3 "$third_party/GPL-3"'
check ".tar.gz: the licence statements of the C library and GCC travel with it" eval \
    'mentions "$third_party/glibc-copyright" "GNU Lesser General Public" &&
     mentions "$third_party/gcc-copyright" "GCC RUNTIME LIBRARY EXCEPTION"'

# The manual page as `cmake --install` puts it.
cmake --install "$linux_build" --prefix "$scratch/installed" >/dev/null
page=$scratch/installed/share/man/man1/mage-power.1
[[ -f $page ]] || zcat "$page.gz" >"$page"
check "the manual page passes mandoc -T lint" mandoc -T lint -W warning "$page"
check "the manual page passes groff -man -ww -z" \
    test -z "$(groff -man -ww -z "$page" 2>&1)"

# The .zip, unpacked, its program run under wine.
unzip -q "$zip" -d "$scratch"
exe=$scratch/mage-power-$version-win64/mage-power.exe
export WINEPREFIX=$windows_build/wine-prefix WINEDEBUG=-all
"$source_dir/tests/wine-server.sh" start
pause_text=$(wine cmd /c PAUSE </dev/null; printf x)
pause_text=${pause_text%x}
crlf_dialogue() {
    local output
    output=$(printf '%s' "$input" | wine "$exe"; printf x)
    [[ ${output%x} == "${expected//$'\n'/$'\r\n'}$pause_text" ]]
}
check ".zip: mage-power.exe answers the dialogue under wine" crlf_dialogue
"$source_dir/tests/wine-server.sh" stop
check ".zip: README and licence beside the program" \
    same_bytes "$source_dir/LICENSE" "$scratch/mage-power-$version-win64/LICENSE.txt"
check ".zip: the README is there" test -f "$scratch/mage-power-$version-win64/README.md"
windows_notices=$scratch/mage-power-$version-win64/third-party
mingw_cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$windows_build/CMakeCache.txt")
read -r mingw_cxx_source mingw_cxx_version <<<"$(library_source "$mingw_cxx" libstdc++.a)"
read -r mingw_source mingw_version <<<"$(library_source "$mingw_cxx" libpthread.a)"
check ".zip: the notice names the C++ runtime, the mingw-w64 runtime and winpthreads linked in" \
    mentions "$windows_notices/README.txt" "GCC C++ runtime" "winpthreads" "mingw-w64 runtime" \
    "$mingw_cxx_source $mingw_cxx_version" "$mingw_source $mingw_version"
check ".zip: mingw-w64's notices, GCC's and the GPL 3 travel with it" eval \
    'mentions "$windows_notices/mingw-w64-copyright.txt" "License: ZPL-2.1" "Files: mingw-w64-libraries/winpthreads/*" "License: Lucent" &&
     mentions "$windows_notices/gcc-copyright.txt" "GCC RUNTIME LIBRARY EXCEPTION" &&
     same_bytes $licences/GPL-3 "$windows_notices/GPL-3.txt"'
version_resource() {
    /usr/bin/python3 - "$exe" "$version" <<'PYTHON'
import sys, pefile
strings = {}
for info in pefile.PE(sys.argv[1]).FileInfo:
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
wanted = {"FileVersion": sys.argv[2], "ProductVersion": sys.argv[2], "ProductName": "mage-power"}
missing = {k: v for k, v in wanted.items() if strings.get(k) != v}
if missing or not strings.get("LegalCopyright") or not strings.get("FileDescription"):
    sys.exit(f"  version resource: {strings}")
PYTHON
}
check ".zip: the .exe's version resource gives version $version" version_resource

if ((failures > 0)); then
    echo "$failures package checks failed"
    exit 1
fi
echo "all package checks passed"
