#!/usr/bin/env bash
# Makes the placeholder sounds from the build's joined sound list (assets/sounds.tsv, then each
# activity's game/FOLDER/NAME.sounds.tsv): voices with espeak-ng, effects and the looping tune
# with sox. Every file is WAV data (22.05 kHz mono) under the name the game asks for; SDL_mixer
# tells WAV from MP3 by its content.
#   gen_sounds.sh SOUNDS.tsv OUTDIR
set -euo pipefail
list="$1"
out="$2"
mkdir -p "$out"
rate=22050
# Levels: effects peak at -8 dBFS and voices at -4, so the music, mastered dense and loud, is
# still heard under them at the volumes the game gives it (0.05, and 0.02 in the activities).
effect_level=-8
s() {
  local f="$1"
  shift
  # Made in floating point, then normalised: loud enough to hear, never clipped.
  sox -R -q -V1 -n -r "$rate" -c 1 -e floating-point -b 32 -t wav "$f.raw" "$@"
  sox -R -q -V1 -t wav "$f.raw" -e signed-integer -b 16 -t wav "$f" norm "$effect_level"
  rm -f "$f.raw"
}

# A looped sound: LEN seconds of the recipe with no fade, wrapped round on itself. The recipe is
# made X seconds longer; its last X seconds fade out while its first X fade in over them, so the
# end runs straight into the start. Modulations (tremolo, beats) have whole cycles in LEN, so the
# two sides of the crossfade are in step.
looped() {
  local f="$1" len="$2"
  shift 2
  local x=0.25
  local total
  total=$(awk "BEGIN{print $len + $x}")
  sox -R -q -V1 -n -r "$rate" -c 1 -e floating-point -b 32 -t wav "$f.a.wav" synth "$total" "$@"
  sox -R -q -V1 "$f.a.wav" "$f.body.wav" trim "$x" "$len" fade q 0 "$len" "$x"
  sox -R -q -V1 "$f.a.wav" "$f.head.wav" trim 0 "$x" fade q "$x" pad "$(awk "BEGIN{print $len - $x}")"
  sox -R -q -V1 -m -v 1 "$f.body.wav" -v 1 "$f.head.wav" -e signed-integer -b 16 -t wav "$f" norm "$effect_level"
  rm -f "$f.a.wav" "$f.body.wav" "$f.head.wav"
}

# The looped recipes: steady sounds, no fade in or out (the length is the loop's).
loop() {
  local f="$1" r="$2"
  case "$r" in
    shower)  looped "$f" 1.5 whitenoise bandpass 3000 2000 gain -2 ;;
    spray)   looped "$f" 1.5 whitenoise highpass 4000 gain -2 ;;
    blender) looped "$f" 1.5 sawtooth 180 sawtooth 182 remix - lowpass 1800 tremolo 10 25 gain -8 ;;
    oven)    looped "$f" 1.5 sine 60 brownnoise remix - lowpass 500 tremolo 2 20 gain 2 ;;
    steps)   looped "$f" 1.5 brownnoise lowpass 500 tremolo 4 90 gain 6 ;;
    munch)   looped "$f" 1.5 brownnoise bandpass 900 400 tremolo 6 85 gain 6 ;;
    tune)    looped "$f" 1.6 sine 784 sine 988 remix - tremolo 2.5 60 gain -6 ;;
    *) echo "gen_sounds: no loop recipe $r for $f" >&2; return 1 ;;
  esac
}

effect() {
  local f="$1" r="$2"
  case "$r" in
    tap)         s "$f" synth 0.07 sine 1400 fade 0 0.07 0.05 gain -3 ;;
    click)       s "$f" synth 0.05 square 900 fade 0 0.05 0.04 gain -9 ;;
    click2)      s "$f" synth 0.05 square 1100 fade 0 0.05 0.04 gain -9 ;;
    click3)      s "$f" synth 0.05 square 1300 fade 0 0.05 0.04 gain -9 ;;
    boing)       s "$f" synth 0.3 sine 300-700 fade 0 0.3 0.15 gain -3 ;;
    pop)         s "$f" synth 0.09 sine 600-1500 fade 0 0.09 0.05 gain -3 ;;
    plop)        s "$f" synth 0.15 sine 500-180 fade 0 0.15 0.08 gain -2 ;;
    drop)        s "$f" synth 0.18 sine 900-300 fade 0 0.18 0.1 gain -3 ;;
    thud)        s "$f" synth 0.15 brownnoise lowpass 300 fade 0 0.15 0.1 gain 6 ;;
    whoosh-up)   s "$f" synth 0.35 pinknoise bandpass 1500 800 fade 0.1 0.35 0.15 gain 3 ;;
    whoosh-down) s "$f" synth 0.35 pinknoise bandpass 700 500 fade 0.1 0.35 0.15 gain 3 ;;
    swish)       s "$f" synth 0.25 whitenoise highpass 2500 fade 0.05 0.25 0.15 gain -6 ;;
    sparkle)     s "$f" synth 0.12 sine 1568 : synth 0.12 sine 2093 : synth 0.2 sine 2637 fade 0 0.2 0.15 gain -6 ;;
    sparkle-low) s "$f" synth 0.1 sine 1047 : synth 0.15 sine 1319 fade 0 0.15 0.1 gain -6 ;;
    fanfare)     s "$f" synth 0.15 pluck C5 : synth 0.15 pluck E5 : synth 0.15 pluck G5 : synth 0.5 pluck C6 fade 0 0.5 0.3 ;;
    tune)        s "$f" synth 0.2 pluck G4 : synth 0.2 pluck B4 : synth 0.2 pluck D5 : synth 0.4 pluck G5 fade 0 0.4 0.2 ;;
    meow)        s "$f" synth 0.5 sine 450-850 sine 640-380 remix - fade 0.05 0.5 0.2 ;;
    meow2)       s "$f" synth 0.45 sine 520-950 sine 700-420 remix - fade 0.05 0.45 0.2 ;;
    meow3)       s "$f" synth 0.6 sine 400-780 sine 600-350 remix - fade 0.05 0.6 0.25 ;;
    meow4)       s "$f" synth 0.35 sine 600-1000 sine 800-500 remix - fade 0.04 0.35 0.15 ;;
    hiss)        s "$f" synth 0.4 whitenoise highpass 3000 fade 0.02 0.4 0.2 gain -4 ;;
    hiss2)       s "$f" synth 0.3 whitenoise highpass 3500 fade 0.02 0.3 0.15 gain -4 ;;
    hiss3)       s "$f" synth 0.5 whitenoise highpass 2500 fade 0.02 0.5 0.2 gain -4 ;;
    purr)        s "$f" synth 1.2 brownnoise lowpass 400 tremolo 25 90 fade 0.1 1.2 0.3 gain 8 ;;
    purr2)       s "$f" synth 1.4 brownnoise lowpass 350 tremolo 22 90 fade 0.1 1.4 0.3 gain 8 ;;
    steps)       s "$f" synth 0.08 brownnoise lowpass 500 gain 6 : synth 0.2 sine 20 gain -60 : synth 0.08 brownnoise lowpass 500 gain 6 ;;
    munch)       s "$f" synth 0.1 brownnoise bandpass 900 400 gain 6 : synth 0.1 sine 20 gain -60 : synth 0.1 brownnoise bandpass 900 400 gain 6 ;;
    bin)         s "$f" synth 0.25 square 180-120 lowpass 1200 fade 0 0.25 0.2 gain -6 ;;
    door)        s "$f" synth 0.5 sawtooth 120-90 lowpass 800 fade 0.05 0.5 0.2 gain -6 ;;
    water)       s "$f" synth 1.2 pinknoise bandpass 1200 900 tremolo 8 40 fade 0.1 1.2 0.3 gain 2 ;;
    shower)      s "$f" synth 1.5 whitenoise bandpass 3000 2000 fade 0.1 1.5 0.3 gain -2 ;;
    splash)      s "$f" synth 0.4 whitenoise lowpass 2500 fade 0 0.4 0.3 ;;
    flush)       s "$f" synth 1.6 pinknoise lowpass 1200 tremolo 4 60 fade 0.1 1.6 0.6 gain 3 ;;
    drip)        s "$f" synth 0.12 sine 1800-700 fade 0 0.12 0.08 gain -3 ;;
    rub)         s "$f" synth 0.4 pinknoise bandpass 1800 600 tremolo 12 70 fade 0.05 0.4 0.1 ;;
    rub-soft)    s "$f" synth 0.4 pinknoise bandpass 900 400 tremolo 10 60 fade 0.05 0.4 0.1 gain 3 ;;
    brush)       s "$f" synth 0.5 whitenoise bandpass 4000 2000 tremolo 14 80 fade 0.05 0.5 0.1 gain -2 ;;
    spray)       s "$f" synth 0.45 whitenoise highpass 4000 fade 0.02 0.45 0.2 gain -2 ;;
    file)        s "$f" synth 0.5 whitenoise bandpass 2500 800 tremolo 18 85 fade 0.02 0.5 0.1 ;;
    buzz)        s "$f" synth 0.8 sawtooth 110 lowpass 1500 tremolo 30 30 fade 0.05 0.8 0.1 gain -8 ;;
    steam)       s "$f" synth 0.9 whitenoise highpass 1500 fade 0.2 0.9 0.4 gain -4 ;;
    rise)        s "$f" synth 0.6 sine 300-1200 fade 0.02 0.6 0.1 gain -4 ;;
    crack)       s "$f" synth 0.06 whitenoise lowpass 3000 gain 3 : synth 0.05 whitenoise lowpass 2000 fade 0 0.05 0.04 ;;
    blender)     s "$f" synth 1.5 sawtooth 180 sawtooth 183 remix - lowpass 1800 tremolo 9 25 fade 0.1 1.5 0.1 gain -8 ;;
    oven)        s "$f" synth 1.5 sine 60 brownnoise remix - lowpass 500 fade 0.1 1.5 0.3 gain 2 ;;
    pour)        s "$f" synth 0.9 pinknoise bandpass 700 300 tremolo 6 50 fade 0.1 0.9 0.3 gain 3 ;;
    sugar)       s "$f" synth 0.7 whitenoise highpass 5000 tremolo 20 70 fade 0.05 0.7 0.2 gain -3 ;;
    *) echo "gen_sounds: no recipe $r for $f" >&2; return 1 ;;
  esac
}

# A bouncy eight-bar tune in C major whose last note leads back to its first, so it loops. It is
# mastered dense (soft triangle notes over a bass, compressed, peaking at -1 dBFS): the game plays
# it at 0.05 and 0.02 of the effects' volume, where a plucked tune at a normal level is lost.
music() {
  local f="$1" notes=() n
  for n in C4 E4 G4 E4 F4 A4 C5 A4 G4 B4 D5 B4 C5 G4 E4 G4 C4 E4 G4 C5 A4 F4 D4 G4; do
    notes+=(synth 0.25 triangle "$n" fade 0.01 0.25 0.04 :)
  done
  unset 'notes[${#notes[@]}-1]'
  sox -R -q -V1 -n -r "$rate" -c 1 -e floating-point -b 32 -t wav "$f.raw" "${notes[@]}"
  sox -R -q -V1 "$f.raw" -e signed-integer -b 16 -t wav "$f" compand 0.005,0.1 -60,-60,-30,-8,-10,-4,0,-2 0 -90 0.05 norm -1
  rm -f "$f.raw"
}

voice() {
  # A higher, brighter, slower voice reads as friendly to a small child.
  espeak-ng -v en-us+f4 -s 135 -p 80 -a 180 -w "$1.tmp" "$2" 2>/dev/null
  sox -R -q -t wav "$1.tmp" -r "$rate" -c 1 -b 16 -t wav "$1" norm -4
  rm -f "$1.tmp"
}

pids=()
while IFS=$'\t' read -r name kind what; do
  [ -z "$name" ] && continue
  case "$name" in \#*) continue ;; esac
  f="$out/$name"
  case "$kind" in
    voice) voice "$f" "$what" & ;;
    effect) effect "$f" "$what" & ;;
    loop) loop "$f" "$what" & ;;
    music) music "$f" & ;;
    *) echo "gen_sounds: $name: unknown kind $kind" >&2; exit 1 ;;
  esac
  pids+=($!)
done < "$list"
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
exit $rc
