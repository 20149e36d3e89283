#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the tree and what the validators say of its
# desktop entry, AppStream metadata and man page, then moves the prefix elsewhere and runs the
# installed binary from there on its bundled content: nothing may refer to the build folder.
# Usage: install_tree_test.sh BUILD_DIR PACKAGE_ID
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" --strip > "$work/install.log"
cd "$work/usr"
expected=(
  bin/rhymes
  share/rhymes/thumbnaildata.json
  share/rhymes/fonts/ComicNeue-Bold.otf
  share/rhymes/samplecdn/qb/rhymes/android/plumwood/moreapps.json
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man6/rhymes.6
)
for size in 48 128 256 512; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do [ -s "$file" ] || fail "$file is not installed"; done
[ -x bin/rhymes ] || fail "bin/rhymes is not executable"
for size in 48 128 256 512; do
  identified=$(identify -format '%wx%h' "share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$identified" = "${size}x${size}" ] || fail "the ${size}px icon is $identified"
done
[ ! -e share/rhymes/appicon ] || fail "the icon sources are installed inside the bundle"

desktop-file-validate "share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "share/metainfo/$id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 share/man/man6/rhymes.6 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"

grep -q "file://$work/usr/share/rhymes/samplecdn/" share/rhymes/samplecdn/qb/rhymes/android/plumwood/moreapps.json ||
  fail "the sample promo catalogue does not point at the installed bundle"
if grep -rqF "$build" bin share; then fail "the install tree names the build folder $build"; fi

# The prefix moves; the binary finds its bundle relative to itself.
mv "$work/usr" "$work/moved"
binary="$work/moved/bin/rhymes"
"$binary" --version | grep -q . || fail "--version printed nothing"
# The headless tour downloads and plays a rhyme from the bundled sample CDN.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work" "$binary" > "$work/tour.log" 2>&1 ||
  { cat "$work/tour.log"; fail "the tour failed from the moved prefix"; }
grep -q "The tour is over" "$work/tour.log" || { cat "$work/tour.log"; fail "the tour did not finish"; }
echo "install tree: ${#expected[@]} files, validators clean, the tour runs from a moved prefix"
