#!/usr/bin/env bash
# package_check.sh: builds the Debian package from a copy of the committed tree (git archive of
# HEAD) in a scratch folder, so that nothing lands beside the checkout; lintian must find no error
# or warning, and the package must hold the program, the data, the menu entry, the metainfo, the
# man page and the icons. Then it unpacks the package (dpkg-deb -x: never installed), makes it
# read-only and runs the unpacked game: --help, --version, --report for a scratch home's player,
# and on a display its first title frame, which must be the golden one.
# Skipped (status 0, one line) when dpkg-buildpackage is not there; scripts/setup installs it.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v dpkg-buildpackage >/dev/null || { echo "package: no dpkg-buildpackage, the package is not checked"; exit 0; }
source=$PWD
version=$(sed -n 's/^project(kelvora VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "package: no version in CMakeLists.txt"; exit 1; }
scratch=$(mktemp -d)
# (only a game this script started)
trap 'if [[ -n ${game:-} ]]; then kill "$game" 2>/dev/null || true; fi; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
fail() { echo "package: $*"; exit 1; }

mkdir "$scratch/kelvora"
if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  git diff --quiet HEAD -- || echo "package: built from the last commit; the changes not committed are not in it"
  git archive --format=tar HEAD | tar -x -C "$scratch/kelvora"
else
  # (a tree that is not a checkout: copied without its build folders)
  tar --exclude='./build*' --exclude='./obj-*' --exclude=./debian/kelvora --exclude=./debian/.debhelper \
    --exclude=./tests/web/node_modules -cf - . | tar -x -C "$scratch/kelvora"
fi
started=$SECONDS
(cd "$scratch/kelvora" && DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" \
  dpkg-buildpackage -us -uc -b >"$scratch/build.log" 2>&1) || { tail -n 30 "$scratch/build.log"; fail "dpkg-buildpackage failed"; }
deb=$scratch/kelvora_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb") (debian/changelog's version is not the project's $version?)"
echo "package: $(basename "$deb") built in $((SECONDS - started)) s"

# lintian: no error, no warning; what it says besides (information, pedantry) is shown.
if command -v lintian >/dev/null; then
  lintian -I --pedantic --fail-on error,warning "$deb" 2>/dev/null | tee "$scratch/lintian.txt" ||
    fail "lintian found errors or warnings"
  [[ -s $scratch/lintian.txt ]] || echo "package: lintian has nothing to say"
fi

# What it holds, and what it asks for: SDL2 from the libraries it links, the mixer only recommended.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files.txt"
for file in /usr/games/kelvora /usr/share/games/kelvora/map/0.bmp /usr/share/games/kelvora/fonts/arial_16_white.bmp \
            /usr/share/games/kelvora/fonts/arial_16_letters.bmp \
            /usr/share/games/kelvora/music/tune.mid /usr/share/games/kelvora/snd/0.mp3 /usr/share/games/kelvora/gfx/logo.bmp \
            /usr/share/games/kelvora/missions/all-tables.toml /usr/share/applications/org.example.kelvora.desktop \
            /usr/share/metainfo/org.example.kelvora.metainfo.xml /usr/share/man/man6/kelvora.6.gz \
            /usr/share/doc/kelvora/copyright; do
  grep -qx "$file" "$scratch/files.txt" || fail "the package lacks $file"
done
for size in 16 32 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/org.example.kelvora.png" "$scratch/files.txt" ||
    fail "the package lacks the ${size}px icon"
done
! grep -q '^/usr/bin/\|/kelvora/mapcheck$\|/screen\.bmp$\|/kelvora/kelvora$' "$scratch/files.txt" ||
  fail "the package holds a program outside /usr/games, the level checker or a screenshot"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2-2.0-0* && $depends != *mixer* ]] || fail "Depends: $depends"
[[ $(dpkg-deb -f "$deb" Recommends) == *libsdl2-mixer-2.0-0* ]] || fail "the mixer is not recommended"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
touch "$scratch/unpacked"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/org.example.kelvora.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  said=$(LC_ALL=C.UTF-8 appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.example.kelvora.metainfo.xml") ||
    fail "metainfo invalid: $said"
  [[ $said =~ ^[^[:alnum:]]*\ Validation\ was\ successful\.$ ]] || fail "appstreamcli has something to say: $said"
fi

# The unpacked game, run from a folder nobody may write to: for root, which may write anywhere,
# a read-only mount of it seen by the game alone. It takes the place of the shell that calls it
# (a subshell: $(...), a pipe, ( ), or &, whose $! is then the game's own process).
read_only() {
  if [[ $(id -u) -eq 0 ]]; then
    exec unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$root" "$@"
  fi
  exec "$@"
}
game_program=$root/usr/games/kelvora
home=$scratch/home
mkdir -p "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share SDL_AUDIODRIVER=dummy
read_only "$game_program" --help | grep -q -- '--report' || fail "--help does not list the options"
said=$(read_only "$game_program" --version)
[[ $said == "Crisis on Kelvora $version" ]] || fail "--version says '$said', not the project's $version"

# One player with three answers (two right), written as the game writes its history.
player=$XDG_DATA_HOME/kelvora/players/sam
mkdir -p "$player"
echo "Sam" >"$player/name.txt"
python3 - "$player/history.log" <<'PY'
import sys, zlib
with open(sys.argv[1], "w") as out:
    when = 1767258000000  # 1 January 2026
    for left, right, typed, correct in ((7, 8, 56, 1), (6, 7, 41, 0), (9, 3, 27, 1)):
        when += 20000
        body = "\t".join(str(f) for f in ("K1", "a", when, "", 1, 0, 2, left, right, left * right, typed, correct, 4000))
        out.write("%s\t%08x\n" % (body, zlib.crc32(body.encode())))
PY
chmod 600 "$player/history.log"
mkdir "$scratch/out"
(cd "$scratch/out" && read_only "$game_program" --report --player Sam >/dev/null) || fail "--report failed"
page=$scratch/out/kelvora-report-sam.html
[[ -f $page && -f $scratch/out/kelvora-report-sam.csv ]] || fail "--report wrote no page and CSV"
grep -q '3 answers from' "$page" || fail "the report does not count the player's three answers"
grep -q "Written by Crisis on Kelvora $version\.</p>" "$page" || fail "the report's footer does not name version $version"
[[ $(grep -c '^' "$scratch/out/kelvora-report-sam.csv") -eq 4 ]] || fail "the report's CSV has not a line per answer"

# The first title frame in a real window, the frame shown once (scale 1), against the golden one.
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null && command -v import >/dev/null; then
  read_only "$game_program" --window --scale 1 >/dev/null 2>"$scratch/stderr" &
  game=$!
  window=$(timeout 20 xdotool search --sync --pid "$game" --name "Crisis on Kelvora" | head -n 1) ||
    fail "the unpacked game opened no window: $(cat "$scratch/stderr")"
  matched=0
  for attempt in 1 2 3 4 5; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH -eq 640 && $HEIGHT -eq 480 ]] || fail "the window is ${WIDTH}x$HEIGHT at scale 1"
    import -window root "$scratch/root-window.png"
    convert "$scratch/root-window.png" -crop "640x480+$X+$Y" +repage "$scratch/title.png"
    if tests/tools/title_frame_compare.py "$scratch/title.png" tests/game/golden/title_menu.png >"$scratch/compare.txt"; then
      matched=1
      break
    fi
  done
  [[ $matched -eq 1 ]] || fail "the title frame is not the golden one: $(cat "$scratch/compare.txt")"
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=
  echo "package: the unpacked game's title frame is the golden one ($(cat "$scratch/compare.txt"))"
fi
[[ -z $(find "$root" -newer "$scratch/unpacked") ]] || fail "the game wrote into its unpacked package"
echo "package: lintian, the file list, --help, --version, --report and the title frame of the unpacked package all right"
