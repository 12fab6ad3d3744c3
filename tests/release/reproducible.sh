#!/usr/bin/env bash
# Builds the release program twice from the same sources and payload, in two different folders
# and at two different times, and requires the same bytes; then the same bytes as the program
# of the build that runs this test, when that one is unsigned. Only the program is built: the
# payload host tools and the payload are the running build's.
#   reproducible.sh <source dir> <payload.zip> <host-tools dir> <installer.exe of this build>
set -euo pipefail
source_dir=$1 payload=$2 host_tools=$3 reference=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source tree as it is, without builds or installed packages; the 7-Zip package is linked.
copy_sources() {
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./node_modules --exclude=./.git -cf - . |
    tar -C "$1" -xf -
  ln -s "$source_dir/node_modules" "$1/node_modules"
}

# Two folders of different names and depths; the second build's folder lies outside its sources.
first=$work/one/installer
second=$work/second-place/deeper/src
copy_sources "$first"
copy_sources "$second"
build() {  # source folder, build folder, name of the logs
  (cd "$1" && cmake --preset win32 -B "$2" -DSETUP_PAYLOAD="$payload" \
     -DSETUP_PAYLOAD_TOOLS_DIR="$host_tools" >"$work/$3-configure.log" 2>&1) ||
    { cat "$work/$3-configure.log" >&2; exit 1; }
  cmake --build "$2" --target installer >"$work/$3-build.log" 2>&1 ||
    { cat "$work/$3-build.log" >&2; exit 1; }
}
build "$first" "$first/build/win32" first
started=$(date +%s)
sleep 1
build "$second" "$work/elsewhere/build" second
(($(stat -c %Y "$work/elsewhere/build/installer.exe") > started)) ||
  { echo "FAILED: the second build was not made later" >&2; exit 1; }

differ() {
  echo "FAILED: $1 and $2 differ:" >&2
  cmp -l "$1" "$2" | head -n 20 >&2 || true
  echo "($(cmp -l "$1" "$2" | wc -l) bytes differ)" >&2
  exit 1
}
cmp -s "$first/build/win32/installer.exe" "$work/elsewhere/build/installer.exe" ||
  differ "$first/build/win32/installer.exe" "$work/elsewhere/build/installer.exe"
if osslsigncode extract-signature -in "$reference" -out "$work/signature" >/dev/null 2>&1; then
  echo "$reference is signed: compared the two builds only"
else
  cmp -s "$reference" "$work/elsewhere/build/installer.exe" ||
    differ "$reference" "$work/elsewhere/build/installer.exe"
fi
echo "the same bytes from two folders at two times: SHA-256" \
  "$(sha256sum "$work/elsewhere/build/installer.exe" | cut -d' ' -f1)"
