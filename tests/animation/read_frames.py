"""Prints every frame of an animated picture (GIF, WebP) as an independent reader sees it:
"FORMAT width height frames", then for each frame its duration in milliseconds on a line
of its own and one line per row, top row first, of RRGGBB values separated by spaces."""
import sys

from PIL import Image, ImageSequence

with Image.open(sys.argv[1]) as image:
    print(image.format, image.size[0], image.size[1], image.n_frames)
    for frame in ImageSequence.Iterator(image):
        rgb = frame.convert("RGB")  # loads the frame, which sets its duration
        print(frame.info.get("duration", 0))
        for y in range(image.size[1]):
            print(" ".join("%02X%02X%02X" % rgb.getpixel((x, y)) for x in range(image.size[0])))
