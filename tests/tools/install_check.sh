#!/usr/bin/env bash
# install_check.sh BUILD_DIR: installs the build into a scratch prefix and checks what a desktop
# needs: the kelvora command, the program with its data, the menu entry, icons, metainfo and man
# page; then starts the installed game on the display (when there is one) and sees its window.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
# (only a game this script started: "kill 0" would end the whole process group, ctest with it)
trap 'if [[ -n ${game:-} ]]; then kill "$game" 2>/dev/null || true; fi; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install: $*"; exit 1; }
[[ -x $prefix/bin/kelvora ]] || fail "no kelvora command in bin/"
program=$(readlink -f "$prefix/bin/kelvora")
folder=$(dirname "$program")
for file in map/0.bmp fonts/arial_16_white.bmp music/tune.mid music/kelvora.sf2 snd/0.mp3 snd/7.mp3 \
            gfx/logo.bmp gfx/player/player.bmp gfx/cursors/target.bmp; do
  [[ -s $folder/$file ]] || fail "the program's folder lacks $file"
done
share=$prefix/share
[[ -f $share/applications/org.example.kelvora.desktop ]] || fail "no desktop entry"
[[ -f $share/metainfo/org.example.kelvora.metainfo.xml ]] || fail "no metainfo"
[[ -f $share/man/man6/kelvora.6 ]] || fail "no man page"
for size in 16 32 64 128 256; do
  [[ -f $share/icons/hicolor/${size}x${size}/apps/org.example.kelvora.png ]] || fail "no ${size}px icon"
done
grep -q '^Exec=kelvora$' "$share/applications/org.example.kelvora.desktop" || fail "menu entry does not run kelvora"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/org.example.kelvora.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/org.example.kelvora.metainfo.xml" >/dev/null || fail "metainfo invalid"
fi

# The installed game, started the way the menu entry starts it, opens its window.
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
  PATH=$prefix/bin:$PATH SDL_AUDIODRIVER=dummy kelvora >/dev/null 2>&1 &
  game=$!
  if ! timeout 20 xdotool search --sync --pid "$game" --name "Crisis on Kelvora" >/dev/null; then
    fail "the installed game opened no window"
  fi
  kill -0 "$game" 2>/dev/null || fail "the installed game ended by itself"
fi
echo "install: program, data, command, menu entry, icons, metainfo and man page in place"
