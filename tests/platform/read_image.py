"""Prints a picture file (BMP, PNG) as an independent reader sees it: "FORMAT width height
mode", then one line per row, top row first, of RRGGBB values separated by spaces."""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as image:
    print(image.format, image.size[0], image.size[1], image.mode)
    rgb = image.convert("RGB")
    for y in range(image.size[1]):
        print(" ".join("%02X%02X%02X" % rgb.getpixel((x, y)) for x in range(image.size[0])))
