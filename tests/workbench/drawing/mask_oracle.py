#!/usr/bin/env python3
"""Reference masks drawn with PIL, one shape a line, answering how many pixels each covers.

A line is "W H ellipse x0 y0 x1 y1", "W H rectangle x0 y0 x1 y1" or "W H polygon x y x y ...";
the answer is the number of pixels PIL's ImageDraw sets for that shape on a W x H canvas.
"""
import sys

from PIL import Image, ImageDraw

for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    width, height, kind = int(fields[0]), int(fields[1]), fields[2]
    values = [int(v) for v in fields[3:]]
    image = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(image)
    if kind == "ellipse":
        draw.ellipse(values, fill=255)
    elif kind == "rectangle":
        draw.rectangle(values, fill=255)
    elif kind == "polygon":
        draw.polygon(list(zip(values[0::2], values[1::2])), fill=255)
    else:
        sys.exit("unknown shape " + kind)
    print(sum(1 for v in image.getdata() if v))
