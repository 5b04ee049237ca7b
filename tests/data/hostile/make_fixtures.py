#!/usr/bin/env python3
"""Writes the hostile SVG files of this folder, each small, each one that a careless converter
would let crash, fill memory or run for minutes. Run it here; the files are checked in."""

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000" viewBox="0 0 2000 2000">'

# A convolution kernel of order 21: far past what the SVG renderer handles.
kernel = " ".join("1" for _ in range(21 * 21))
with open("convolve.svg", "w") as f:
    f.write(HEAD + '<filter id="f"><feConvolveMatrix order="21" kernelMatrix="' + kernel + '"/></filter>'
            '<rect width="2000" height="2000" fill="black" filter="url(#f)"/></svg>\n')

# One entity of 10 KB referred to 50,000 times: half a gigabyte of text from 160 KB.
with open("entities.svg", "w") as f:
    f.write('<?xml version="1.0"?>\n<!DOCTYPE svg [<!ENTITY a "' + "A" * 10000 + '">]>\n'
            + HEAD + '<text x="10" y="10">' + "&a;" * 50000 + '</text></svg>\n')

# Two hundred blurs of the whole picture, all kept to be merged at the end: gigabytes at a
# high-density page.
blurs = "".join('<feGaussianBlur stdDeviation="5" result="b%d"/>' % i for i in range(200))
merge = "<feMerge>" + "".join('<feMergeNode in="b%d"/>' % i for i in range(200)) + "</feMerge>"
with open("blurs.svg", "w") as f:
    f.write(HEAD + '<filter id="f" x="-1" y="-1" width="3" height="3">' + blurs + merge + '</filter>'
            '<rect width="2000" height="2000" fill="black" filter="url(#f)"/></svg>\n')

# Turbulence with as many octaves as the format allows, over a huge filter region.
with open("turbulence.svg", "w") as f:
    f.write(HEAD + '<filter id="f" x="-20" y="-20" width="40" height="40" filterUnits="objectBoundingBox">'
            '<feTurbulence baseFrequency="0.01" numOctaves="100000"/></filter>'
            '<rect width="2000" height="2000" filter="url(#f)"/></svg>\n')
