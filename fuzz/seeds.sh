#!/usr/bin/env bash
# fuzz/seeds.sh NAME DIR: copies seed inputs for fuzz target NAME into DIR: the shipped data the
# target reads, from the release build's program folder.
set -euo pipefail
name=$1
dir=$2
data=build/game
[[ -d $data ]] || exit 0
case $name in
  bmp) find "$data/gfx" "$data/map" "$data/fonts" -name '*.bmp' -exec cp {} "$dir"/ \; 2>/dev/null || true ;;
  map) find "$data/map" -name '*.bmp' -exec cp {} "$dir"/ \; 2>/dev/null || true ;;
  font) find "$data/fonts" -name '*.bmp' -exec cp {} "$dir"/ \; 2>/dev/null || true ;;
  mission) cp assets/missions/*.toml "$dir"/ 2>/dev/null || true ;;
  midi) cp "$data/music/tune.mid" "$data/snd/0.mp3" "$dir"/ 2>/dev/null || true ;;
  catalogue) cp "$data"/lang/*.mo "$dir"/ 2>/dev/null || true ;;
esac
