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
  games/rhymes
  share/rhymes/thumbnaildata.json
  share/rhymes/samplecdn/qb/rhymes/android/plumwood/moreapps.json
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man6/rhymes.6.gz
  share/doc/rhymes/copyright
  share/doc/rhymes/changelog.gz
)
for size in 48 128 256 512; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do [ -s "$file" ] || fail "$file is not installed"; done
[ -x games/rhymes ] || fail "games/rhymes is not executable"
for size in 48 128 256 512; do
  identified=$(identify -format '%wx%h' "share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$identified" = "${size}x${size}" ] || fail "the ${size}px icon is $identified"
done
[ ! -e share/rhymes/appicon ] || fail "the icon sources are installed inside the bundle"
# The font comes from fonts-comic-neue.
[ ! -e share/rhymes/fonts ] || fail "the bundle's font copy is installed"

desktop-file-validate "share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "share/metainfo/$id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
zcat share/man/man6/rhymes.6.gz > "$work/rhymes.6"
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/rhymes.6" 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"

# Every option of --help in the man page's SYNOPSIS (but --help and --version, which stand
# on a line of their own there) and OPTIONS, and no other.
help_options=$(games/rhymes --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--?[a-z-]+' | sort)
# The option named first on each line after .TP, and its short form.
manual_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$work/rhymes.6" | sed -n '/^\.TP/{n;p}' |
  sed 's/\\-/-/g' | grep -oE -- '(^| )--?[a-z-]+' | tr -d ' ' | sort)
synopsis_options=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$work/rhymes.6" | sed 's/\\-/-/g' |
  grep -oE -- '--[a-z-]+' | sort)
[ -n "$help_options" ] || fail "--help lists no option"
[ "$help_options" = "$manual_options" ] ||
  fail "--help and the man page's OPTIONS differ: $(diff <(echo "$help_options") <(echo "$manual_options") | tr '\n' ' ')"
long_options=$(echo "$help_options" | grep -v -- '^-h$')
[ "$long_options" = "$synopsis_options" ] ||
  fail "--help and the man page's SYNOPSIS differ: $(diff <(echo "$long_options") <(echo "$synopsis_options") | tr '\n' ' ')"

# Each picture, sound and video matches a Files pattern of its own (not only "*").
patterns=$(sed -n '/^Files:/,/^[A-Z][a-z]*:/p' share/doc/rhymes/copyright | grep -oE 'usr/[^ ]+')
while IFS= read -r -d '' file; do
  covered=no
  for pattern in $patterns; do
    # shellcheck disable=SC2053 # the pattern is a glob, as the copyright format reads it
    if [[ "usr/$file" == $pattern ]]; then covered=yes; break; fi
  done
  [ $covered = yes ] || fail "the copyright file does not name $file"
done < <(find share/rhymes share/icons -type f \( -name '*.png' -o -name '*.ogg' -o -name '*.webm' -o -name '*.mp4' \
  -o -name '*.otf' -o -name '*.ttf' \) -print0)

grep -q "file://$work/usr/share/rhymes/samplecdn/" share/rhymes/samplecdn/qb/rhymes/android/plumwood/moreapps.json ||
  fail "the sample promo catalogue does not point at the installed bundle"
if grep -rqF "$build" games share; then fail "the install tree names the build folder $build"; fi

# The prefix moves; the binary finds its bundle relative to itself.
mv "$work/usr" "$work/moved"
binary="$work/moved/games/rhymes"
"$binary" --version | grep -q . || fail "--version printed nothing"
# The headless tour downloads and plays a rhyme from the bundled sample CDN.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work" "$binary" > "$work/tour.log" 2>&1 ||
  { cat "$work/tour.log"; fail "the tour failed from the moved prefix"; }
grep -q "The tour is over" "$work/tour.log" || { cat "$work/tour.log"; fail "the tour did not finish"; }
echo "install tree: ${#expected[@]} files, validators clean, the tour runs from a moved prefix"
