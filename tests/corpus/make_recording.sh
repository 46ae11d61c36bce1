#!/bin/bash
# A television recording with two ad breaks, made as channels send them:
# programme parts with moving pictures and sound; breaks of spots, each
# break and each spot framed by a moment both black and silent (0.2 to 1 s);
# in the programme a dark scene that still has sound and a silent scene that
# is not dark, neither of them a break. 720p at 25 frames per second,
# keyframes at irregular distances of 2 to 10 s that fall on no bound.
#
# Every frame carries its number in a row of 13 small blocks in its top left
# corner (bit k of the number white in block k, 16x8 pixels each), too small
# for the black-frame detector to see, so that a cut result tells which
# source frames it kept.
#
#   make_recording.sh FOLDER
# writes FOLDER/aufnahme.mp4 (H.264, AAC), FOLDER/aufnahme.ts (the same
# picture, MP2 sound, the clock at ten hours) and FOLDER/aufnahme.werbung,
# the truth: one line per break, "first-frame end-frame" (the end being the
# programme's first frame after it).
set -euo pipefail

out=${1:?"make_recording.sh FOLDER"}
mkdir -p "$out"
rate=25

# The parts in order: kind and length in frames. P programme, D a dark
# programme scene with sound, S a silent programme scene, B black and
# silent, A an ad spot. A break runs from its first B to its last.
parts="P 375
B 13 A 275 B 8 A 275 B 8 A 262 B 20
P 1250 D 100 P 750 S 100 P 1000
B 25 A 475 B 5 A 475 B 5 A 490 B 5
P 375"

# Frame ranges per kind as expression terms, the breaks as the truth.
read -r black ads sound frames breaks < <(echo "$parts" | awk '
    { for (i = 1; i <= NF; i += 2) { kind[n] = $i; len[n] = $(i + 1); n++ } }
    BEGIN { n = 0 }
    END {
        at = 0; inbreak = 0
        for (i = 0; i < n; i++) {
            from = at; to = at + len[i]; at = to
            term = sprintf("between(n\\,%d\\,%d)", from, to - 1)
            # The sound part by part, each exactly as long as its frames.
            d = sprintf("%.2f", len[i] / 25)
            if (kind[i] == "B" || kind[i] == "S") src = "anullsrc=r=48000:cl=mono,atrim=duration=" d
            else src = "sine=f=" (kind[i] == "A" ? 1200 : 440) ":r=48000:d=" d
            sound = sound src "[s" i "];"; joined = joined "[s" i "]"
            if (kind[i] == "B" || kind[i] == "D") black = black (black ? "+" : "") term
            if (kind[i] == "A") ads = ads (ads ? "+" : "") term
            if (kind[i] == "B" || kind[i] == "A") {
                if (!inbreak) { start = from; inbreak = 1 }
                end = to
            } else if (inbreak) {
                breaks = breaks (breaks ? "," : "") start ":" end; inbreak = 0
            }
        }
        if (inbreak) breaks = breaks (breaks ? "," : "") start ":" end
        print black, ads, sound joined "concat=n=" n ":v=0:a=1,pan=stereo|c0=c0|c1=c0[a]", at, breaks
    }')
seconds=$(awk "BEGIN { printf \"%.6f\", $frames / $rate }")

# Keyframes 2 to 10 s apart, never on a part's bound.
keyframes=$(awk -v total="$seconds" 'BEGIN {
    srand(7); t = 0; list = "0"
    while (1) { t += 2.02 + int(rand() * 200) * 0.04; if (t >= total) break; list = list "," t }
    print list }')

code="color=black:s=13x1:r=$rate:d=$seconds,format=gray,geq=lum='16+219*mod(floor((N)/pow(2\,X))\,2)',scale=208:8:flags=neighbor,format=yuv420p"

ffmpeg -v error -y -nostdin \
    -f lavfi -i "testsrc2=s=1280x720:r=$rate:d=$seconds,format=yuv420p" \
    -f lavfi -i "smptehdbars=s=1280x720:r=$rate:d=$seconds,format=yuv420p" \
    -f lavfi -i "color=black:s=1280x720:r=$rate:d=$seconds,format=yuv420p" \
    -f lavfi -i "$code" \
    -filter_complex "[0][1]overlay=enable='$ads'[p];[p][2]overlay=enable='$black'[q];[q][3]overlay=0:0,format=yuv420p[v];$sound" \
    -map "[v]" -map "[a]" -c:v libx264 -preset ultrafast -crf 30 -bf 3 -x264-params scenecut=0:keyint=300 \
    -force_key_frames "$keyframes" -c:a aac -b:a 128k -shortest "$out/aufnahme.mp4"
ffmpeg -v error -y -nostdin -i "$out/aufnahme.mp4" -map 0 -c:v copy -c:a mp2 -b:a 192k \
    -output_ts_offset 36000 "$out/aufnahme.ts"
echo "$breaks" | tr ',' '\n' | tr ':' ' ' >"$out/aufnahme.werbung"
