#!/bin/sh
# vantrell-ofxrender BUNDLE --describe on a copy of the bundle whose Contents/Resources/profile.key
# is a FIFO that nobody writes: the plug-in's load refuses the key file and the listing ends.
# usage: fifo_key_describe.sh OFXRENDER BUNDLE
set -eu
ofxrender=$1
bundle=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$bundle" "$work/"
copy="$work/$(basename "$bundle")"
mkdir -p "$copy/Contents/Resources"
rm -f "$copy/Contents/Resources/profile.key"
mkfifo "$copy/Contents/Resources/profile.key"
unset VANTRELL_PROFILE_KEY VANTRELL_BUNDLE_PATH
export VANTRELL_CONTAINER_ROOT="$work/containers"
status=0
timeout 60 "$ofxrender" "$copy" --describe > "$work/listing.txt" || status=$?
if [ "$status" -eq 124 ]; then
  echo "describe still waited after 60 s" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "describe exited with $status" >&2
  exit 1
fi
grep -q . "$work/listing.txt"
