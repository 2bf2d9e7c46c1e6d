#!/usr/bin/env bash
# Audio files: WAV and AIFF read directly, other formats through ffmpeg, with a one-line
# error (exit 1) for what cannot be read and a note for what is read only in part.
source "$(dirname "$0")/common.sh" "$@"

make_audio song.wav 3
make_audio song.aiff 3
make_audio song.flac 3
make_audio song.ogg 3 -c:a libvorbis
ffmpeg -v error -i song.wav -af "pan=4.0|c0=c0|c1=c1|c2=c0|c3=c1" -y four.wav
ffmpeg -v error -i song.wav -ac 1 -y mono.wav
ffmpeg -v error -i song.wav -af atrim=start_sample=44100 -y from-1s.wav
head -c 200000 song.wav > cut.wav       # the header says 3 s, about 1.1 s are there
echo "this is not audio" > notes.wav
mkdir folder.wav
no_ffmpeg="$PWD/empty-path"
mkdir "$no_ffmpeg"

# Errors: exit | message | arguments
errors=(
    "1|--input $PWD/missing.wav: no such file|--input missing.wav --out x.png"
    "1|--input $PWD/folder.wav: is a folder|--input folder.wav --out x.png"
    "1|--input $PWD/notes.wav: cannot be read as audio|--input notes.wav --out x.png"
    "2|--start 5: song.wav is only 3.00 s long|--input song.wav --start 5 --out x.png"
    "2|--set 4:size=2: comes after the run ends, 3.00 s in|--input song.wav --set 4:size=2 --out x.png"
)
expect_each "${errors[@]}"

# Without ffmpeg on PATH: WAV still works, other formats and videos say what is missing.
PATH="$no_ffmpeg" expect_run 1 "is not a WAV or AIFF file, and other formats need the ffmpeg program, which is not on PATH" \
    --input song.flac --out x.png
PATH="$no_ffmpeg" expect_run 1 "--video needs the ffmpeg program, which is not on PATH" --seconds 0.1 --video x.mp4
PATH="$no_ffmpeg" expect_run 0 "" --input song.wav --seconds 0.2 --out x.png

# Notes for what is played only in part, silenced by --quiet.
expect_run 0 "cut.wav is cut short: its header gives 3.00 s, the file holds about 1.13 s; playing that" --input cut.wav --out x.png
expect_run 0 "song.wav ends 3.00 s in; the run stops there, after 2.00 s" --input song.wav --start 1 --seconds 10 --out x.png
expect_run 0 "four.wav has 4 channels; the picture shows the first two" --input four.wav --out x.png
expect_run 0 "" --input four.wav --out x.png --quiet
[[ ! -s err.txt ]] || fail "--quiet still said: $(< err.txt)"
expect_run 0 "" --input mono.wav --out mono.png

# The same samples in any container give the same picture.
for format in wav aiff flac; do
    "$tool" --input "song.$format" --seconds 1.5 --display x-y --seed 1 --out "song-$format.png" 2> /dev/null \
        || fail "song.$format could not be rendered"
done
cmp -s song-wav.png song-aiff.png || fail "the AIFF file's picture differs from the WAV file's"
cmp -s song-wav.png song-flac.png || fail "the FLAC file's picture differs from the WAV file's"
expect_run 0 "" --input song.ogg --seconds 1.5 --display x-y --seed 1 --out song-ogg.png

# --start begins that far into the file: the same as a file that begins there.
"$tool" --input song.wav --start 1 --seconds 1 --seed 2 --out from-start.png
"$tool" --input from-1s.wav --seconds 1 --seed 2 --out from-file.png
cmp -s from-start.png from-file.png || fail "--start 1 does not show what a file beginning 1 s later shows"

# A pipe is read once, whole, whatever the format: a named pipe while it is being fed,
# standard input and a process substitution give the file's own picture.
"$tool" --input song.wav --seconds 1.5 --display x-y --seed 1 --out from-file.png
mkfifo fed.wav
(cat song.wav > fed.wav &)
timeout 60 "$tool" --input fed.wav --seconds 1.5 --display x-y --seed 1 --out from-fifo.png 2> err.txt \
    || fail "a named pipe as --input: exit $? ($(< err.txt))"
cmp -s from-file.png from-fifo.png || fail "a named pipe's picture differs from the file's"
cat song.wav | timeout 60 "$tool" --input /dev/stdin --seconds 1.5 --display x-y --seed 1 --out from-stdin.png 2> err.txt \
    || fail "--input /dev/stdin: exit $? ($(< err.txt))"
cmp -s from-file.png from-stdin.png || fail "standard input's picture differs from the file's"
timeout 60 "$tool" --input <(cat song.flac) --seconds 1.5 --display x-y --seed 1 --out from-substitution.png 2> err.txt \
    || fail "--input <(cat song.flac): exit $? ($(< err.txt))"
cmp -s from-file.png from-substitution.png || fail "a process substitution's picture differs from the file's"

# Without --seconds the whole file is rendered: 3 s at 10 frames a second.
"$tool" --input song.wav --fps 10 --every 1 --out-dir whole
count="$(ls whole | wc -l)"
((count == 30)) || fail "the whole 3 s file gave $count frames at 10 fps, expected 30"

finish
