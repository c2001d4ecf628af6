#!/usr/bin/env bash
# Draws the three images of the veil's link to the full edition (resources/pro_link_*.png):
# a padlock and a short invitation, 334 by 41 pixels, filling the height so that the text stays
# legible where the editor draws the link 12 pixels high, and under 10 at the smallest size.
#
#   scripts/make-pro-link-art.sh [RESOURCES_DIR]
#
# Needs ImageMagick and Debian's Lato Bold (fonts-lato). Drawn eight times larger and reduced,
# so that every edge is evenly smoothed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/resources}"
font="${KESTRUM_LATO_DIR:-/usr/share/fonts/truetype/lato}/Lato-Bold.ttf"
text="Unlock all"
width=334
height=41
k=8            # drawing scale
size=46        # the letters run from row 4 to the baseline on row 38: 34 of the 41 rows
baseline=38

text_width=$(convert -background none -fill black -font "$font" -pointsize $((size * k)) label:"$text" \
             -trim -format "%w" info:)
text_width=$(( (text_width + k - 1) / k ))
lock_width=26
gap=11
left=$(( (width - lock_width - gap - text_width) / 2 ))

# Padlock geometry in pixels of the final image: a shackle ring over a rounded body with a keyhole.
cx=$(( left + lock_width / 2 ))
ring_y=12
ring_outer=9
ring_inner=5
body_top=19
body_bottom=$baseline

s() { echo $(( $1 * k )); }

draw() {
    local colour="$1" file="$2"
    convert -size $(s $width)x$(s $height) xc:none \
        \( -size $(s $width)x$(s $height) xc:none -fill "$colour" \
           -draw "circle $(s $cx),$(s $ring_y) $(s $((cx + ring_outer))),$(s $ring_y)" \
           -fill black -draw "circle $(s $cx),$(s $ring_y) $(s $((cx + ring_inner))),$(s $ring_y)" \
           -draw "rectangle 0,$(s $ring_y) $(s $width),$(s $height)" -transparent black \
           -fill "$colour" \
           -draw "rectangle $(s $((cx - ring_outer))),$(s $ring_y) $(s $((cx - ring_inner))),$(s $((body_top + 1)))" \
           -draw "rectangle $(s $((cx + ring_inner))),$(s $ring_y) $(s $((cx + ring_outer))),$(s $((body_top + 1)))" \) \
        -composite \
        -fill "$colour" -draw "roundrectangle $(s $left),$(s $body_top) $(s $((left + lock_width))),$(s $body_bottom) $(s 3),$(s 3)" \
        \( -size $(s $width)x$(s $height) xc:none -fill black \
           -draw "circle $(s $cx),$(s 26) $(s $cx),$(s 23)" \
           -draw "rectangle $(( cx * k - k - 2 )),$(s 26) $(( cx * k + k + 2 )),$(s 33)" \) \
        -compose DstOut -composite -compose Over \
        -font "$font" -pointsize $((size * k)) -fill "$colour" -stroke none \
        -annotate +$(s $((left + lock_width + gap)))+$(s $baseline) "$text" \
        -filter Box -resize ${width}x${height}! \
        -define png:color-type=6 "PNG32:$file"
}

draw "#BFA575" "$out/pro_link_normal.png"   # the accent colour
draw "#8C7955" "$out/pro_link_pressed.png"  # a darker shade of it
draw "#FFFFFF" "$out/pro_link_over.png"
