#!/bin/bash
# Films made like our users' recordings, a few seconds each: what television
# sends (transport streams with their clock at ten hours or wrapping past
# 2^33, MPEG-2 and HEVC, interlaced pictures, 720p at 50 frames a second,
# MP2 and AC3 5.1 sound, sound begun before or after the picture, a sound
# packet lost) and
# what home videos hold (open groups in MP4, a changing frame rate, Matroska
# with two sound and two subtitle tracks, a file of sound alone); DVB
# subtitles and teletext beside the private channels' picture.
#
# Every film shows frame N as a flat grey of level mod(N*7,220)+16 (the two
# fields of an interlaced frame half a step apart), so a frame tells its
# number; and every second begins with a beep of 0.1 s, so a cut shows
# whether its sound stayed with its pictures.
#
#   make_corpus.sh FOLDER [NAME...]   all films, or those named
#   (CORPUS_SECONDS: each film's length, 8 s unless told)
set -euo pipefail

out=${1:?"make_corpus.sh FOLDER [NAME...]"}
shift
mkdir -p "$out"
seconds=${CORPUS_SECONDS:-8}
ff=(ffmpeg -v error -y -nostdin)

progressive="mod(N*7\,220)+16"
fields="mod(N*14+7*mod(Y\,2)\,220)+16"
picture() { # level expression, size, frames per second
    echo "color=black:s=${2:-192x108}:r=${3:-25}:d=$seconds,format=yuv420p,geq=lum='$1':cb=128:cr=128"
}
beep() { # channel layout, how long the sound runs ahead of the picture
    local ahead=${2:-0}
    echo "aevalsrc='if(lt(mod(t-$ahead+1\,1)\,0.1)\,sin(2*PI*1000*t)\,0)':s=48000:c=${1:-stereo}:d=$(awk "BEGIN { print $seconds + $ahead }")"
}
h264=(-c:v libx264 -preset ultrafast -g 50 -keyint_min 50 -sc_threshold 0 -bf 3)
interlaced=(-c:v libx264 -preset ultrafast -g 50 -keyint_min 50 -sc_threshold 0 -bf 3
    -flags +ildct+ilme)
hevc_params="log-level=error:open-gop=0:keyint=50:min-keyint=50:scenecut=0:bframes=3"
ten_hours=(-output_ts_offset 36000)
# The clock passes 2^33 / 90 kHz (26:30:43.7) three seconds into the film.
wrapping=(-output_ts_offset 95439.3) # and the muxer's 1.4 s

make() { # name, then ffmpeg's arguments after its inputs
    local name=$1
    shift
    "${ff[@]}" "$@" "$out/$name"
}

# DVB subtitles and teletext for a film of $seconds s, as STEM.sup and
# STEM.ttx (ffmpeg makes DVB subtitles only from pictures, and reads
# them from a Blu-ray's .sup): from each second's half to its 0.9 a bar
# whose width tells the second (of nine, as the picture is narrow); and
# every 0.4 s a teletext packet of its own bytes (a PES payload of four
# subtitle data units).
subtitles() {
    python3 - "$1" "$seconds" <<'PY'
import struct, sys
stem, seconds = sys.argv[1], int(sys.argv[2])
def segment(pts, kind, data):
    return b'PG' + struct.pack('>IIBH', pts, 0, kind, len(data)) + data
def display(pts, number, width):
    d = segment(pts, 0x16, struct.pack('>HHBHBBBB', 192, 108, 0x10, number, 0x80, 0, 0,
                                       1 if width else 0) +
                (struct.pack('>HBBHH', 0, 0, 0, 8, 80) if width else b''))
    d += segment(pts, 0x17, struct.pack('>BBHHHH', 1, 0, 8, 80, 176, 20))
    if width:
        d += segment(pts, 0x14, bytes([0, 0, 1, 235, 128, 128, 255]))
        line = b'\x00' + bytes([0xC0 | (width >> 8), width & 0xFF, 1]) + b'\x00\x00'
        rle = line * 20
        d += segment(pts, 0x15, struct.pack('>HBB', 0, 0, 0xC0) +
                     struct.pack('>I', len(rle) + 4)[1:] + struct.pack('>HH', width, 20) + rle)
    return d + segment(pts, 0x80, b'')
# An empty page at 0: ffmpeg counts a file's time from its first packet.
sup = display(0, 0, 0)
for k in range(seconds):
    sup += display(int((k + 0.5) * 90000), 2 * k + 1, 40 + 16 * (k % 9))
    sup += display(int((k + 0.9) * 90000), 2 * k + 2, 0)
open(stem + '.sup', 'wb').write(sup)
ttx = b''
for n in range(int(seconds / 0.4)):
    ttx += bytes([0x10]) + b''.join(bytes([0x03, 0x2C, 0xE4, n, u]) + bytes(41) for u in range(4))
open(stem + '.ttx', 'wb').write(ttx)
PY
}

wanted() {
    [ ${#names[@]} -eq 0 ] && return 0
    local n
    for n in "${names[@]}"; do [ "$n" = "$1" ] && return 0; done
    return 1
}
names=("$@")

# Private HD channels: H.264, MP2 and AC3 5.1, the clock at ten hours; with
# DVB subtitles and teletext, as the broadcasters send them.
if wanted h264-zwei-ton.ts; then
    subtitles "$out/.dvb"
    make .zwei-ton.ts \
        -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" -f lavfi -i "$(beep 5.1)" \
        -fix_sub_duration -i "$out/.dvb.sup" -map 0 -map 1 -map 2 -map 3 "${h264[@]}" \
        -c:a:0 mp2 -c:a:1 ac3 -c:s dvbsub -metadata:s:s:0 language=deu -shortest "${ten_hours[@]}"
    # Teletext has no encoder: its packets go in as they are, one every 0.4 s
    # from the first picture on.
    first=$(ffprobe -v error -select_streams v:0 -show_entries stream=start_time -of csv=p=0 \
        "$out/.zwei-ton.ts")
    first=${first%%[$'\n',]*} # named twice: in its program and alone
    make h264-zwei-ton.ts -copyts -i "$out/.zwei-ton.ts" \
        -f dvbtxt -raw_packet_size 185 -i "$out/.dvb.ttx" -map 0 -map 1 -c copy \
        -bsf:s:1 "setts=ts=($first+N*0.4)/TB" -metadata:s:s:1 language=deu -muxdelay 0 -muxpreload 0
    rm -f "$out/.zwei-ton.ts" "$out/.dvb.sup" "$out/.dvb.ttx"
fi
# A recording begun between two keyframes: its sound runs 0.3 s ahead.
wanted h264-vorlauf.ts && make h264-vorlauf.ts \
    -itsoffset 0.3 -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep stereo 0.3)" \
    "${h264[@]}" -c:a mp2 -shortest "${ten_hours[@]}"
# And one whose sound begins 0.3 s after its picture.
wanted h264-ton-spaeter.ts && make h264-ton-spaeter.ts \
    -f lavfi -i "$(picture "$progressive")" -itsoffset 0.3 -f lavfi -i "$(beep stereo -0.3)" \
    "${h264[@]}" -c:a mp2 -shortest "${ten_hours[@]}"
# A damaged recording: a sound packet lost 3.35 s in (its PES, about a
# tenth of a second; no beep in it), the packets after it on their time.
if wanted h264-beschaedigt.ts; then
    make .beschaedigt.ts -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" \
        "${h264[@]}" -c:a mp2 -shortest "${ten_hours[@]}"
    python3 - "$out/.beschaedigt.ts" "$out/h264-beschaedigt.ts" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
packets = [data[i:i + 188] for i in range(0, len(data) - 187, 188)]
pid = lambda p: ((p[1] & 0x1F) << 8) | p[2]
def pes_pts(p):  # the PTS of a PES beginning in this TS packet, or None
    at = 4 + (1 + p[4] if p[3] & 0x20 else 0)
    if not p[1] & 0x40 or p[at:at + 3] != b'\0\0\1' or not p[at + 7] & 0x80:
        return None
    b = p[at + 9:at + 14]
    return ((b[0] >> 1) & 7) << 30 | b[1] << 22 | (b[2] >> 1) << 15 | b[3] << 7 | b[4] >> 1
starts = [(i, pes_pts(p)) for i, p in enumerate(packets) if pid(p) == 0x101 and pes_pts(p) is not None]
first = starts[0][1]
lost = min(range(len(starts) - 1), key=lambda k: abs(starts[k][1] - first - 3.35 * 90000))
begin, end = starts[lost][0], starts[lost + 1][0]
kept = [p for i, p in enumerate(packets) if not (begin <= i < end and pid(p) == 0x101)]
open(sys.argv[2], 'wb').write(b''.join(kept))
PY
    rm -f "$out/.beschaedigt.ts"
fi
wanted h264-uhrsprung.ts && make h264-uhrsprung.ts \
    -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" \
    "${h264[@]}" -c:a mp2 -shortest "${wrapping[@]}"
# Across two programmes: the picture changes its size halfway (the second
# part's clock running on), as between an SD and an HD broadcast.
if wanted h264-bildwechsel.ts; then
    half=$((seconds / 2))
    for part in 0 1; do
        size=192x108
        [ $part -eq 1 ] && size=160x120
        "${ff[@]}" -f lavfi -i "$(picture "$progressive" $size),trim=start_frame=$((part * half * 25)):end_frame=$(((part + 1) * half * 25))" \
            -f lavfi -i "$(beep),atrim=start=$((part * half)):end=$(((part + 1) * half))" \
            "${h264[@]}" -c:a mp2 -output_ts_offset $((36000 + part * half)) "$out/.teil$part.ts"
    done
    cat "$out/.teil0.ts" "$out/.teil1.ts" >"$out/h264-bildwechsel.ts"
    rm -f "$out/.teil0.ts" "$out/.teil1.ts"
fi
# The public HD channels: 720p at 50 frames a second, H.264 with MP2 and
# AC3 (each sound packet longer than a frame), a keyframe every second.
wanted 720p50.ts && make 720p50.ts \
    -f lavfi -i "$(picture "$progressive" 192x108 50)" -f lavfi -i "$(beep)" -f lavfi -i "$(beep 5.1)" \
    -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -g 50 -keyint_min 50 -sc_threshold 0 -bf 3 \
    -c:a:0 mp2 -c:a:1 ac3 -shortest "${ten_hours[@]}"
# 1080i: interlaced H.264 (MBAFF), either field first.
wanted 1080i-oben.ts && make 1080i-oben.ts \
    -f lavfi -i "$(picture "$fields")" -f lavfi -i "$(beep)" \
    "${interlaced[@]}" -x264-params tff=1 -c:a mp2 -shortest "${ten_hours[@]}"
wanted 1080i-unten.ts && make 1080i-unten.ts \
    -f lavfi -i "$(picture "$fields")" -f lavfi -i "$(beep)" \
    "${interlaced[@]}" -x264-params bff=1 -c:a mp2 -shortest "${ten_hours[@]}"
# SD channels: 576i MPEG-2 in open groups, MP2.
wanted 576i-mpeg2.ts && make 576i-mpeg2.ts \
    -f lavfi -i "$(picture "$fields" 192x144)" -f lavfi -i "$(beep)" \
    -c:v mpeg2video -g 12 -bf 2 -sc_threshold 1000000000 -flags +ildct+ilme -top 1 \
    -aspect 16:9 -c:a mp2 -shortest "${ten_hours[@]}"
# DVB-T2: HEVC in a transport stream; and 10 bit as people keep it.
wanted hevc.ts && make hevc.ts \
    -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" \
    -c:v libx265 -x265-params "$hevc_params" -c:a mp2 -shortest "${ten_hours[@]}"
wanted hevc-10bit.mkv && make hevc-10bit.mkv \
    -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" \
    -c:v libx265 -x265-params "$hevc_params" -pix_fmt yuv420p10le -c:a aac -shortest
# Home videos: open groups of H.264 in MP4, and a frame rate that changes
# (frames 30 to 40 left out).
wanted offen.mp4 && make offen.mp4 \
    -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" \
    "${h264[@]}" -x264-params open-gop=1 -c:a aac -shortest
wanted wechselnd.mp4 && make wechselnd.mp4 \
    -f lavfi -i "$(picture "$progressive"),select='not(between(n\,30\,40))'" \
    -f lavfi -i "$(beep)" "${h264[@]}" -fps_mode vfr -c:a aac -shortest
# Two sound tracks and two subtitle tracks.
if wanted spuren.mkv; then
    printf '1\n00:00:01,000 --> 00:00:03,000\nErster\n\n2\n00:00:05,000 --> 00:00:07,000\nZweiter\n' \
        >"$out/.spuren.srt"
    make spuren.mkv \
        -f lavfi -i "$(picture "$progressive")" -f lavfi -i "$(beep)" -f lavfi -i "$(beep 5.1)" \
        -i "$out/.spuren.srt" -i "$out/.spuren.srt" -map 0 -map 1 -map 2 -map 3 -map 4 \
        "${h264[@]}" -c:a:0 aac -c:a:1 ac3 -c:s srt -metadata:s:s:1 language=eng -t "$seconds"
    rm -f "$out/.spuren.srt"
fi
# Sound alone.
wanted ton.m4a && make ton.m4a -f lavfi -i "$(beep)" -c:a aac
exit 0
