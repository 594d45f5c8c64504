#!/usr/bin/env python3
"""Draws the editor's window icons and packs them into icons.zip, which the program embeds.

The pictures are drawn as SVG and rasterised with rsvg-convert (8-bit RGBA PNG); the archive keeps
the entry names, order, methods and time stamp the program expects: three entries stored and the
32 x 32 paint tray deflated, all dated 2009-04-22 21:30:36, no archive comment.

Run from anywhere: python3 data/icons/make_icons.py
"""
import os
import subprocess
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

GAUGE = """<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 32 32">
 <circle cx="16" cy="16" r="14.5" fill="#2b2f36" stroke="#c8ccd2" stroke-width="2"/>
 <path d="M 6.5 22.5 A 11 11 0 1 1 25.5 22.5" fill="none" stroke="#5fd35f" stroke-width="2.5"/>
 <path d="M 22.6 8.6 A 11 11 0 0 1 25.5 22.5" fill="none" stroke="#e04040" stroke-width="2.5"/>
 <g stroke="#ffffff" stroke-width="1.4" stroke-linecap="round">
  <line x1="8.2" y1="20.5" x2="10.2" y2="19.4"/>
  <line x1="8.4" y1="10.6" x2="10.3" y2="11.8"/>
  <line x1="16" y1="5.5" x2="16" y2="7.8"/>
  <line x1="23.6" y1="10.6" x2="21.7" y2="11.8"/>
  <line x1="23.8" y1="20.5" x2="21.8" y2="19.4"/>
 </g>
 <line x1="16" y1="16" x2="22.5" y2="9.5" stroke="#ff8c1a" stroke-width="2.4" stroke-linecap="round"/>
 <circle cx="16" cy="16" r="2.6" fill="#dfe3e8"/>
</svg>"""

PAINT_TRAY = """<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 32 32">
 <path d="M 3 9 Q 3 4 9 4 L 25 4 Q 30 4 30 10 Q 30 15 25 15 Q 21 15 22 19 Q 23 24 18 27 Q 14 29 9 28
          Q 3 26 3 20 Z" fill="#e9d3a4" stroke="#8a6a35" stroke-width="1.5"/>
 <circle cx="9" cy="9.5" r="3" fill="#e03030"/>
 <circle cx="17" cy="9" r="3" fill="#f0c020"/>
 <circle cx="24.5" cy="9.5" r="2.6" fill="#2f9e3a"/>
 <circle cx="8.5" cy="18" r="3" fill="#2a62d8"/>
 <circle cx="15" cy="22.5" r="2.8" fill="#8e3fc0"/>
 <ellipse cx="15.8" cy="16" rx="2.2" ry="1.7" fill="#ffffff" fill-opacity="0.6"/>
</svg>"""

ENTRIES = [
    ("images/gauge16x16.png", GAUGE, 16, zipfile.ZIP_STORED),
    ("images/gauge32x32.png", GAUGE, 32, zipfile.ZIP_STORED),
    ("images/paint_tray_16x16.png", PAINT_TRAY, 16, zipfile.ZIP_STORED),
    ("images/paint_tray_32x32.png", PAINT_TRAY, 32, zipfile.ZIP_DEFLATED),
]

DATE = (2009, 4, 22, 21, 30, 36)


def render(svg, size):
    out = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"],
                         input=svg.format(s=size).encode(), stdout=subprocess.PIPE, check=True)
    return out.stdout


def main():
    with zipfile.ZipFile(os.path.join(HERE, "icons.zip"), "w") as archive:
        for name, svg, size, method in ENTRIES:
            png = render(svg, size)
            with open(os.path.join(HERE, os.path.basename(name)), "wb") as f:
                f.write(png)
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = method
            info.external_attr = 0o644 << 16
            archive.writestr(info, png)


if __name__ == "__main__":
    main()
