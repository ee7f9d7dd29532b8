#!/usr/bin/env bash
# Regenerates the pictures and sounds under assets/ (needs imagemagick, python3,
# fonts-wqy-microhei). The results are committed; the build only embeds them.
set -euo pipefail
cd "$(dirname "$0")/../assets"
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

python3 - <<'PY'
import math, struct, wave
def tone(name, parts, rate=22050):
    frames = bytearray()
    for freq, ms in parts:
        n = int(rate * ms / 1000)
        for i in range(n):
            env = min(1.0, i / 200, (n - i) / 400)
            v = int(12000 * env * math.sin(2 * math.pi * freq * i / rate)) if freq else 0
            frames += struct.pack('<h', v)
    with wave.open(name, 'wb') as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate); w.writeframes(bytes(frames))
tone('OpenSoundTmp.wav', [(660, 90), (880, 120)])
tone('CloseSoundTmp.wav', [(880, 90), (660, 120)])
tone('CatchSoundTmp.wav', [(1800, 25), (0, 30), (1200, 60)])
tone('FirstSoundTmp.wav', [(523, 80), (392, 80)])
tone('NextSoundTmp.wav', [(784, 70)])
tone('LastSoundTmp.wav', [(392, 80), (523, 80)])
tone('PrevSoundTmp.wav', [(587, 70)])
PY

anim() { # name caption reverse
  local out=$1 caption=$2 order=$3 frames=()
  local tmp; tmp=$(mktemp -d)
  for i in $(seq 0 11); do
    local w=$(( (i + 1) * 640 / 12 ))
    convert -size 640x480 xc:'#212121' -fill '#3a6ea5' -draw "rectangle 0,440 $w,452" \
      -font "$FONT" -pointsize 28 -fill '#e0e0e0' -gravity center -annotate +0-20 "$caption" \
      "$tmp/f$(printf %02d $i).png"
  done
  if [ "$order" = reverse ]; then frames=($(ls -r "$tmp"/f*.png)); else frames=($(ls "$tmp"/f*.png)); fi
  convert -delay 24 -loop 1 "${frames[@]}" -layers Optimize "$out"
  rm -rf "$tmp"
}
anim OpenFlashTmp.gif '正在打开视频…' forward
anim CloseFlashTmp.gif '正在关闭视频…' reverse
anim OpenFlashTmp.en.gif 'Opening video...' forward
anim CloseFlashTmp.en.gif 'Closing video...' reverse

# Stamp preview sample: a plain head-and-shoulders silhouette.
convert -size 295x413 gradient:'#dfe9f3'-'#9fb6cc' -fill '#5b6b7a' \
  -draw 'ellipse 147,150 62,78 0,360' -draw 'ellipse 147,413 130,110 180,360' \
  -quality 90 PicTextLogoTmp.jpg

button() { # name glyph state
  local bg=$([ "$3" = 1 ] && echo '#3a6ea5' || echo '#e8e8e8')
  local fg=$([ "$3" = 1 ] && echo white || echo '#333333')
  convert -size 32x32 xc:"$bg" -fill "$fg" -draw "$2" "$1"
}
for s in 0 1; do
  button First_$s.gif 'polygon 22,8 12,16 22,24 rectangle 8,8 10,24' $s
  button Left_$s.gif 'polygon 20,8 10,16 20,24' $s
  button Right_$s.gif 'polygon 12,8 22,16 12,24' $s
  button Last_$s.gif 'polygon 10,8 20,16 10,24 rectangle 22,8 24,24' $s
  button Move_$s.gif 'polygon 16,5 11,11 21,11 polygon 16,27 11,21 21,21 polygon 5,16 11,11 11,21 polygon 27,16 21,11 21,21' $s
done
# The sync ring needs a stroke, drawn on its own.
for s in 0 1; do
  fg=$([ $s = 1 ] && echo white || echo '#333333'); bg=$([ $s = 1 ] && echo '#3a6ea5' || echo '#e8e8e8')
  convert -size 32x32 xc:"$bg" -fill none -stroke "$fg" -strokewidth 3 -draw 'arc 7,7 25,25 30,330' \
    -fill "$fg" -stroke none -draw 'polygon 22,4 28,12 19,13' Sync_$s.gif
done

label() { # name colour
  convert -size 600x90 gradient:"$2"-white -font "$FONT" -pointsize 14 -fill '#666666' \
    -gravity southeast -annotate +8+6 'Kelvora' "$1"
}
label Label_1_T.png '#cfe8cf'
label Label_1_F.png '#e6e6e6'
label Label_2_T.png '#cfe0f2'
label Label_2_F.png '#e6e6e6'
# Narrower than the about tab's licence page, so that it needs no sideways scrolling.
convert -size 540x80 gradient:'#3a6ea5'-'#6f9cc9' -font "$FONT" -pointsize 26 -fill white \
  -gravity west -annotate +20+0 'Tarnivel系统 软件许可协议' ProReadmeTop.png
convert -size 540x80 gradient:'#3a6ea5'-'#6f9cc9' -font "$FONT" -pointsize 22 -fill white \
  -gravity west -annotate +20+0 'Tarnivel System Software License Agreement' ProReadmeTop.en.png
# A plain page: a pattern behind the text makes it hard to read.
convert -size 64x64 xc:'#fbfbf7' ProReadmeBG.png
