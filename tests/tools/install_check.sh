#!/usr/bin/env bash
# install_check.sh BUILD_DIR: installs the build into a scratch prefix and checks what a desktop
# needs: the kelvora command in bin/, its data in share/kelvora/, the menu entry, icons, metainfo
# and man page; then moves the prefix (the game must still find its data), makes it read-only,
# starts the installed game on the display (when there is one), takes a screenshot in a game and
# finds it in the pictures folder, with nothing written into the prefix.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
installed=$scratch/installed
prefix=$scratch/moved
# (only a game this script started: "kill 0" would end the whole process group, ctest with it)
trap 'if [[ -n ${game:-} ]]; then kill "$game" 2>/dev/null || true; fi; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$installed" >/dev/null
mv "$installed" "$prefix"

fail() { echo "install: $*"; exit 1; }
[[ -x $prefix/bin/kelvora && ! -L $prefix/bin/kelvora ]] || fail "no kelvora program in bin/"
data=$prefix/share/kelvora
for file in map/0.bmp fonts/arial_16_white.bmp fonts/arial_16_letters.bmp music/tune.mid music/kelvora.sf2 snd/0.mp3 snd/7.mp3 \
            gfx/logo.bmp gfx/player/player.bmp gfx/cursors/target.bmp icon.bmp; do
  [[ -s $data/$file ]] || fail "share/kelvora lacks $file"
done
[[ ! -e $data/kelvora && ! -e $data/mapcheck && ! -e $data/screen.bmp ]] || fail "programs or screenshots in share/kelvora"
[[ ! -e $prefix/lib/kelvora ]] || fail "the data is still under lib/"
share=$prefix/share
desktop=$share/applications/org.example.kelvora.desktop
[[ -f $desktop ]] || fail "no desktop entry"
[[ -f $share/metainfo/org.example.kelvora.metainfo.xml ]] || fail "no metainfo"
[[ -f $share/man/man6/kelvora.6 ]] || fail "no man page"
for size in 16 32 64 128 256; do
  [[ -f $share/icons/hicolor/${size}x${size}/apps/org.example.kelvora.png ]] || fail "no ${size}px icon"
done
grep -q '^Exec=kelvora$' "$desktop" || fail "menu entry does not run kelvora"
grep -q '^StartupWMClass=org.example.kelvora$' "$desktop" || fail "menu entry names no window class"
grep -q '^Categories=Game;Education;Math;' "$desktop" || fail "menu entry is not in the Education and Math menus"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$share/metainfo/org.example.kelvora.metainfo.xml" >/dev/null ||
    fail "metainfo invalid"
fi

# The installed game's own answers.
"$prefix/bin/kelvora" --help | grep -q -- '--fullscreen' || fail "--help does not list the options"
"$prefix/bin/kelvora" --version | grep -q 'Crisis on Kelvora' || fail "--version says no version"
status=0
"$prefix/bin/kelvora" --no-such-option 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "a bad option ended with status $status, not 2"

# Started the way the menu entry starts it, from a prefix nobody may write to, with a home of
# its own: its window opens with the desktop id as its class, and "s" in a game saves the
# screenshot in the pictures folder.
chmod -R a-w "$prefix"
home=$scratch/home
mkdir -p "$home"
touch "$scratch/started"
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_PICTURES_DIR=$home/Pictures \
    PATH=$prefix/bin:$PATH SDL_AUDIODRIVER=dummy kelvora >/dev/null 2>"$scratch/stderr" &
  game=$!
  window=$(timeout 20 xdotool search --sync --pid "$game" --name "Crisis on Kelvora" | head -n 1) ||
    fail "the installed game opened no window"
  kill -0 "$game" 2>/dev/null || fail "the installed game ended by itself"
  if command -v xprop >/dev/null; then
    xprop -id "$window" WM_CLASS | grep -q '"org.example.kelvora"' || fail "the window's class is not the desktop id"
    # (the icon comes a moment after the window)
    for attempt in $(seq 20); do
      xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (64 x 64)' && break
      [[ $attempt -lt 20 ]] || fail "the window has no icon"
      sleep 0.1
    done
  fi
  key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown "$1" || fail "xdotool cannot type"
    sleep 0.12
    xdotool keyup "$1" || true
    sleep 0.4
  }
  # Easy, past both intro scenes and the opening roll's explanation, then "s".
  key Return; key space; key space; key space; key space
  shot=
  for attempt in 1 2 3 4 5 6; do
    key s
    sleep 0.3
    shot=$(find "$home/Pictures/Kelvora" -name 'kelvora-*.bmp' 2>/dev/null | head -n 1 || true)
    [[ -n $shot ]] && break
    key space
  done
  [[ -n $shot ]] || fail "no screenshot in the pictures folder: $(cat "$scratch/stderr")"
  [[ $(stat -c %s "$shot") -eq $((54 + 640 * 480 * 4)) ]] || fail "the screenshot is not a whole 640 x 480 frame"
  [[ $(basename "$shot") =~ ^kelvora-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\.bmp$ ]] || fail "screenshot named $(basename "$shot")"
  # The moved prefix's data was found: the map's tiles (over 40 colours), not the fill of missing
  # pictures (under 10).
  if command -v identify >/dev/null; then
    colours=$(identify -format %k "$shot")
    [[ $colours -gt 20 ]] || fail "the screenshot has $colours colours: the installed data was not found"
  fi
  kill -0 "$game" 2>/dev/null || fail "the game ended after the screenshot"
  # No settings file until the player changes one; F11 is remembered in it.
  [[ ! -e $home/.config/kelvora/settings.toml ]] || fail "settings written before anything changed"
  key F11
  grep -q '^fullscreen = true$' "$home/.config/kelvora/settings.toml" 2>/dev/null || fail "F11 was not remembered"
  [[ -z $(find "$prefix" -newer "$scratch/started") ]] || fail "the game wrote into its prefix"
fi
echo "install: program in bin/, data in share/kelvora/, menu entry, icons, metainfo and man page in place"
