#!/usr/bin/env python3
"""title_frame_compare.py SHOT GOLDEN: exits 0 when a 640 x 480 screenshot of the title menu is the
golden title frame, but for the stars. The stars start at random places on a real clock, so a
pixel may differ only where both pictures show the night sky (black) or a star (white or yellow),
and at most at two pixels a star (201 stars: where one is in each picture). Prints what it found."""
import subprocess
import sys

WIDTH, HEIGHT = 640, 480
SKY = {b"\x00\x00\x00", b"\xff\xff\xff", b"\xff\xff\x00"}
STARS = 201


def rgb(path):
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    if len(data) != WIDTH * HEIGHT * 3:
        sys.exit(f"{path} is not a {WIDTH} x {HEIGHT} picture")
    return data


shot, golden = rgb(sys.argv[1]), rgb(sys.argv[2])
stars = other = 0
first_other = None
for i in range(0, len(shot), 3):
    a, b = shot[i:i + 3], golden[i:i + 3]
    if a == b:
        continue
    if a in SKY and b in SKY:
        stars += 1
    else:
        other += 1
        if first_other is None:
            first_other = (i // 3 % WIDTH, i // 3 // WIDTH, a.hex(), b.hex())
if other:
    x, y, a, b = first_other
    print(f"{other} pixels differ beyond the stars, the first at ({x}, {y}): #{a}, the golden frame #{b}")
    sys.exit(1)
if stars > 2 * STARS:
    print(f"{stars} pixels of the sky differ: more than {STARS} stars moved")
    sys.exit(1)
print(f"every pixel the same but {stars} of the {STARS} stars' places")
