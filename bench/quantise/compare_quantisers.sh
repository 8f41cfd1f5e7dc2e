#!/bin/bash
# Quantising 1024 x 768 true-colour pictures to 256 colours: gfxtool convert (libimagequant
# through the library) beside pngquant and ImageMagick's -colors 256, each without and with
# dithering; PSNR against the original (ImageMagick's compare) and the wall time of a run.
#   bench/quantise/compare_quantisers.sh [BUILD_DIR]
set -euo pipefail
# libimagequant's OpenMP threads spin while they wait, which on a shared, busy machine costs
# several times the work: one thread for both users of it keeps the comparison steady.
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-1}
build=${1:-build}
gfxtool=$(realpath "$build/tools/gfxtool/gfxtool")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Test pictures of photographic colour spread: two seeded plasma fields and ImageMagick's
# built-in photograph enlarged, all 1024 x 768.
convert -size 1024x768 -seed 7 plasma:fractal -blur 0x1 PNG24:plasma.png
convert -size 1024x768 -seed 11 plasma:red-blue -blur 0x2 PNG24:sky.png
convert rose: -resize 1024x768! PNG24:rose.png

psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }

printf '%-8s %-22s %8s %8s\n' picture quantiser "PSNR dB" seconds
for picture in plasma sky rose; do
    for dither in no yes; do
        if [ $dither = yes ]; then ours="--dither"; pq=""; im="-dither FloydSteinberg"; else ours=""; pq="--nofs"; im="+dither"; fi
        t=$(seconds "$gfxtool" convert $ours $picture.png ours.png)
        printf '%-8s %-22s %8s %8.3f\n' $picture "gfxtool dither=$dither" "$(psnr $picture.png ours.png)" "$t"
        t=$(seconds pngquant --force --speed 4 $pq --output pq.png 256 $picture.png)
        printf '%-8s %-22s %8s %8.3f\n' $picture "pngquant dither=$dither" "$(psnr $picture.png pq.png)" "$t"
        t=$(seconds convert $picture.png $im -colors 256 PNG8:im.png)
        printf '%-8s %-22s %8s %8.3f\n' $picture "magick dither=$dither" "$(psnr $picture.png im.png)" "$t"
    done
done
