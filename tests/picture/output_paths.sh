#!/usr/bin/env bash
# Where the output goes: the tool refuses (exit 1, one line naming the option and the
# path) to replace anything but a regular file that is not its input, and when it
# refuses nothing in the folder changes; when it writes, only the intended files change
# and no temporary file is left.
source "$(dirname "$0")/common.sh" "$@"

# Every entry below the sandbox with its type, size, inode and contents' checksum.
state()
{
    find . -mindepth 1 ! -name out.txt ! -name err.txt ! -name 'state-*' -printf '%p %y %s %i %l\n' | sort
    find . -type f ! -name out.txt ! -name err.txt ! -name 'state-*' -exec sha256sum {} + | sort
}

make_audio song.wav 1
cp song.wav sound.png                   # a WAV file named like a picture
mkdir folder.png
ln -s song.wav link.png
ln sound.png hardlink.png
ln -s sound.png sound-link.png
mkfifo fifo.png
ln -s nowhere.png dangling.png
echo "not a folder" > plain-file
mkdir -p trapped && ln -s ../song.wav trapped/frame-00001.png

# exit | message | arguments
refusals=(
    "1|--out $PWD/folder.png: is a folder|--seconds 0.1 --out folder.png"
    "1|--out $PWD/link.png: is a symbolic link; refusing to replace it|--seconds 0.1 --out link.png"
    "1|--out $PWD/dangling.png: is a symbolic link; refusing to replace it|--seconds 0.1 --out dangling.png"
    "1|--out $PWD/fifo.png: is a device, fifo or socket, not a regular file|--seconds 0.1 --out fifo.png"
    "1|--out $PWD/sound.png: is the input file; refusing to overwrite it|--input sound.png --out sound.png"
    "1|--out $PWD/hardlink.png: is the input file|--input sound.png --out hardlink.png"
    "1|--out $PWD/sound.png: is the input file|--input sound-link.png --out sound.png"
    "1|--out $PWD/missing/x.png: the folder $PWD/missing does not exist|--seconds 0.1 --out missing/x.png"
    "1|--video $PWD/missing/x.mp4: the folder $PWD/missing does not exist|--seconds 0.1 --video missing/x.mp4"
    "1|--out-dir $PWD/plain-file: is not a folder|--seconds 0.1 --every 1 --out-dir plain-file"
    "1|--out-dir $PWD/trapped/frame-00001.png: is a symbolic link|--seconds 0.1 --every 1 --out-dir trapped"
)

for entry in "${refusals[@]}"; do
    split_case "$entry"
    state > state-before
    expect_run "$code" "$message" "${args[@]}"
    state > state-after
    diff -q state-before state-after > /dev/null || fail "$arguments changed the folder: $(diff state-before state-after)"
done

# A frame folder that does not exist yet is made, with a note saying so.
expect_run 0 "note: created the folder $PWD/new/frames" --seconds 0.1 --every 3 --out-dir new/frames
[[ -f new/frames/frame-00006.png ]] || fail "--out-dir new/frames holds: $(ls new/frames 2>&1)"

# A folder named like a video.
mkdir clip.mp4
state > state-before
expect_run 1 "--video $PWD/clip.mp4: is a folder" --seconds 0.1 --video clip.mp4
state > state-after
diff -q state-before state-after > /dev/null || fail "--video onto a folder changed the folder"

# An existing regular picture is replaced, and nothing else changes.
"$tool" --seconds 0.1 --out old.png --signal silence
state > state-before
expect_run 0 "" --seconds 0.5 --out old.png
state > state-after
changed="$(diff state-before state-after | grep '^[<>]' | grep -o ' \./[^ ]*' | sort -u | tr -d ' ')"
[[ "$changed" == "./old.png" ]] || fail "replacing old.png changed: $changed"

# A frame folder ends up holding exactly this run's frames; other files stay.
mkdir frames
"$tool" --seconds 0.5 --every 1 --out-dir frames           # 30 frames
echo "keep me" > frames/notes.txt
expect_run 0 "" --seconds 0.5 --fps 10 --every 2 --out-dir frames
listing="$(cd frames && ls | tr '\n' ' ')"
[[ "$listing" == "frame-00002.png frame-00004.png notes.txt " ]] || fail "frames/ holds: $listing"

# A full disk is named as the cause, in one line, and the frame being written is removed:
# on a small file system of its own, where user namespaces allow one.
if unshare -rm true 2> /dev/null; then
    mkdir small
    unshare -rm bash -c 'mount -t tmpfs -o size=400k none small || exit
        "$1" --quiet --seconds 1 --every 1 --out-dir small/frames > out.txt 2> err.txt
        echo $? > code.txt
        find small -name ".*partial*" > partial.txt' _ "$tool"
    said="$(< err.txt)"
    [[ "$(< code.txt)" == 1 && "$said" == *"cannot write the picture (No space left on device)" && "$said" != *$'\n'* ]] \
        || fail "a full disk: exit $(< code.txt), said \"$said\""
    [[ ! -s partial.txt ]] || fail "a full disk left a partial frame: $(< partial.txt)"
else
    echo "skip the full disk: this machine allows no user namespace for a small file system"
fi

leftovers="$(find . -name '.*partial*')"
[[ -z "$leftovers" ]] || fail "temporary files left behind: $leftovers"

finish
