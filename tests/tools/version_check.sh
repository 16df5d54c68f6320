#!/usr/bin/env bash
# version_check.sh PROGRAM SOURCE_DIR VERSION: the project's one version number (CMake's
# project(... VERSION ...), given as VERSION) is the one --version shows, the metainfo's newest
# release, the man page's header and the Debian package's (debian/changelog). The reports' footer
# and the web archive's name take it from the build itself.
set -euo pipefail
program=$1 source=$2 version=$3
fail() { echo "version: $*"; exit 1; }
said=$("$program" --version)
[[ $said == "Crisis on Kelvora $version" ]] || fail "--version says '$said', the project is $version"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$source/desktop/org.example.kelvora.metainfo.xml" | head -n 1)
[[ $release == "$version" ]] || fail "the metainfo's newest release is '$release', the project is $version"
header=$(sed -n 's/^\.TH KELVORA 6 "[^"]*" "\([^"]*\)".*/\1/p' "$source/desktop/kelvora.6")
[[ $header == "Crisis on Kelvora $version" ]] || fail "the man page's header says '$header', the project is $version"
package=$(sed -n '1s/^kelvora (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[[ $package == "$version" ]] || fail "debian/changelog's newest entry is '$package', the project is $version"
echo "version: $version everywhere"
