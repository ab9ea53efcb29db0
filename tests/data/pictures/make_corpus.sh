#!/bin/sh
# Makes the picture corpus of the GDI+ decoder tests: good pictures in the
# less common flavours, and broken ones. Run from this folder; the results
# are committed next to it. Needs ImageMagick, python3 and jpegtran
# (libjpeg-turbo-progs).
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 24x16 gradient:red-blue -interlace JPEG -quality 85 progressive.jpg
convert -size 24x16 gradient:red-blue -colorspace CMYK -quality 90 cmyk.jpg
convert -size 24x16 gradient:green-yellow -quality 90 baseline.jpg
convert -size 24x16 gradient:red-blue -define png:color-type=6 good.png
convert -size 24x16 gradient:red-blue -type Palette -colors 16 BMP3:indexed8.bmp
# A 256-colour BMP as ImageMagick writes it (run-length coded), beside the
# same picture as PNG.
convert -size 32x24 radial-gradient:yellow-navy -swirl 120 -type Palette -colors 256 -compress RLE BMP3:im_palette256.bmp
convert im_palette256.bmp im_palette256.png

# The quadrant picture, upright: red, green / blue, yellow; 24 x 36.
convert \( -size 12x18 xc:'#ff0000' xc:'#00c000' +append \) \
        \( -size 12x18 xc:'#0000ff' xc:'#ffff00' +append \) -append "$work/quad.png"
# Grey levels 51, 102 / 153, 204 in the same places.
convert \( -size 12x18 xc:'#333333' xc:'#666666' +append \) \
        \( -size 12x18 xc:'#999999' xc:'#cccccc' +append \) -append -colorspace Gray "$work/grey.png"

# PNGs with row filters chosen per row, with and without alpha, beside BMPs
# of the same pixels (make_broken.py writes one for each filter alone, and
# one in many IDATs).
convert -seed 3 -size 48x48 plasma: \( -size 48x48 gradient:white-gray20 \) -alpha off \
        -compose CopyOpacity -composite png32:"$work/rgba.png"
convert "$work/rgba.png" BMP:rgba_reference.bmp
convert "$work/rgba.png" png32:rgba_adaptive.png
convert "$work/rgba.png" -define png:compression-filter=1 png32:"$work/rgba_raw.png"
convert "$work/rgba.png" -alpha off BMP3:rgb_reference.bmp
convert "$work/rgba.png" -alpha off png24:rgb_adaptive.png

convert "$work/quad.png" quad.gif
convert "$work/quad.png" -interlace GIF quad_interlaced.gif
convert "$work/quad.png" -transparent '#00c000' quad_transparent.gif
# The frame at (8, 6) on a 40 x 50 screen.
convert "$work/quad.png" -repage 40x50+8+6 quad_on_screen.gif
# Of an animation the first frame counts.
convert -delay 10 "$work/quad.png" \( "$work/quad.png" -negate \) quad_animated.gif

convert "$work/quad.png" -compress lzw quad_lzw.tif
convert "$work/quad.png" -transparent red -compress zip quad_alpha_deflate.tif
convert "$work/quad.png" -type Palette -compress RLE quad_palette_packbits.tif
convert "$work/quad.png" -type TrueColor -define tiff:tile-geometry=16x16 -compress lzw quad_tiled.tif
convert "$work/quad.png" -depth 16 -endian MSB -compress none quad_16bit_msb.tif
convert "$work/grey.png" -compress none grey.tif

convert "$work/quad.png" -quality 90 quad_lossy.webp
convert "$work/quad.png" -transparent red -define webp:lossless=true quad_lossless_alpha.webp
# Frames of an animation (make_broken.py puts them in one file).
convert "$work/quad.png" -define webp:lossless=true "$work/frame_1.webp"
convert "$work/quad.png" -negate -define webp:lossless=true "$work/frame_2.webp"

# The quadrant picture stored so that each Exif orientation shows it upright.
set -- "" -flop "-rotate 180" -flip -transpose "-rotate -90" -transverse "-rotate 90"
names="TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom"
n=1
for name in $names; do
    eval "turn=\${$n}"
    convert "$work/quad.png" $turn "$work/stored_$n.png"
    convert "$work/stored_$n.png" -strip -quality 95 -sampling-factor 1x1 "$work/plain_$n.jpg"
    convert "$work/stored_$n.png" -orient "$name" -compress lzw "orient_$n.tif"
    # Turned as the tag says, each is the upright picture again.
    convert "orient_$n.tif" -auto-orient "$work/check.png"
    [ "$(compare -metric AE "$work/check.png" "$work/quad.png" null: 2>&1)" = 0 ]
    n=$((n + 1))
done

# Restart markers, for the DC decoder's second thread (16384 blocks and more).
convert -size 1024x1024 gradient:white-black -colorspace Gray -quality 90 "$work/grey.jpg"
jpegtran -restart 7B -outfile restarts_grey.jpg "$work/grey.jpg"
convert -size 1200x800 gradient:red-blue -quality 80 -sampling-factor 2x2 "$work/colour.jpg"
jpegtran -restart 1 -outfile restarts_colour.jpg "$work/colour.jpg"

WORK="$work" python3 make_broken.py
