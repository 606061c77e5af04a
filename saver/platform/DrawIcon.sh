#!/bin/sh
# Draws Slidora.ico, one 32x32 image with alpha: a slide behind a slide, the
# front one a landscape with sun and hills. Needs ImageMagick. The .ico is
# committed beside this script; run it again only to change the drawing.
set -e
cd "$(dirname "$0")"
convert -size 32x32 xc:none \
  -fill '#5b6b7f' -stroke '#2e3640' -strokewidth 1 -draw 'roundrectangle 7,2 30,21 2,2' \
  -fill '#ffffff' -draw 'roundrectangle 1,8 25,29 2,2' \
  -stroke none \
  -fill '#6fb3e8' -draw 'rectangle 3,10 23,27' \
  -fill '#ffd23f' -draw 'circle 18,14 18,11' \
  -fill '#3f9e4d' -draw 'polygon 3,27 3,21 9,15 15,22 18,19 23,24 23,27' \
  -fill '#2f7a3a' -draw 'polygon 9,27 14,22 19,27' \
  -define icon:format=bmp Slidora.ico
