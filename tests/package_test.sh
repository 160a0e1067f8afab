#!/usr/bin/env bash
# Builds the Debian package with CPack, holds it to lintian, checks what it installs (the menu entry,
# the AppStream metadata, the manual pages, the icons, the changelog), and starts the program from
# the unpacked package in the folder that its menu entry names, as the desktop would.
set -u
build=$1
if [ -z "${INSIDE_XVFB:-}" ]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
deb=$(ls "$work"/out/vornesa_*.deb)
version=$(dpkg-deb -f "$deb" Version)

# Lintian's errors and warnings fail the test; its informational tags (its English spelling
# checker reading Spanish, among them) don't.
TMPDIR="$work" lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
    || fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
extended=$(dpkg-deb -f "$deb" Description | sed 1d)
[ "$(wc -l <<<"$extended")" -ge 3 ] || fail "the package has no extended description"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
id=org.example.vornesa
for file in ./usr/bin/vornesa ./usr/bin/vornesa-batch ./usr/share/vornesa/punt.bmp \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/vornesa.xpm ./usr/share/icons/hicolor/32x32/apps/vornesa.xpm \
    ./usr/share/icons/hicolor/64x64/apps/vornesa.png ./usr/share/icons/hicolor/128x128/apps/vornesa.png \
    ./usr/share/icons/hicolor/256x256/apps/vornesa.png ./usr/share/icons/hicolor/scalable/apps/vornesa.svg \
    ./usr/share/man/man1/vornesa.1.gz ./usr/share/man/man1/vornesa-batch.1.gz \
    ./usr/share/bash-completion/completions/vornesa-batch \
    ./usr/share/doc/vornesa/copyright ./usr/share/doc/vornesa/changelog.gz; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-wine libqt6widgets6 libqt6svg6; do
    grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root
entry="$root/usr/share/applications/$id.desktop"
grep -qx 'Exec=vornesa' "$entry" || fail "menu entry: Exec"
grep -qx 'Path=/usr/share/vornesa' "$entry" || fail "menu entry: Path"
grep -qx 'Icon=vornesa' "$entry" || fail "menu entry: Icon"
grep -qx 'StartupWMClass=vornesa' "$entry" || fail "menu entry: StartupWMClass"
grep -q '^Name=' "$entry" && grep -q '^Comment=.*más corto' "$entry" || fail "menu entry: Name, Comment"
# Silent, hints included: one main category.
report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || fail "desktop-file-validate: $report"
# The metadata and the menu entry beside it, as a software centre reads them: not even a hint.
report=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) \
    && [ "$report" = "✔ Validation was successful." ] || fail "appstreamcli: $report"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"
# No address that leads nowhere: the project has no web site, so the package has no Homepage and
# the metadata no screenshot or home page, and nothing names example.org.
dpkg-deb -f "$deb" Homepage | grep -q . && fail "the package has a Homepage"
grep -l 'example\.org' <(dpkg-deb -f "$deb") "$metainfo" "$root/usr/share/doc/vornesa/copyright" \
    <(zcat "$root/usr/share/doc/vornesa/changelog.gz") && fail "an address at example.org"
grep -q '<screenshot' "$metainfo" && fail "the metadata has a screenshot"
# The descriptions give the exact method's largest trial as the program does.
largest=$(env -u DISPLAY "$root/usr/bin/vornesa-batch" --help | tr '\n' ' ' \
    | sed -n 's/.*(a \([0-9]*\) con --method exact).*/\1/p')
for text in "$extended" "$(tr '\n' ' ' <"$metainfo")"; do
    grep -q "hasta $largest puntos" <<<"$(tr -s ' \n' '  ' <<<"$text")" \
        || fail "a description does not say 'hasta $largest puntos'"
done
changed=$(zcat "$root/usr/share/doc/vornesa/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changed" = "$version" ] || fail "the changelog's last release is $changed, the package's $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/vornesa/copyright" || fail "the copyright file is not machine-readable"

# Each icon is as large as its folder says, and is the picture of the 32 px one: of the 256 px one's
# 65536 pixels, those on the edges of the pixel art's steps differ (some 2700), a picture that
# isn't the arrow differs in most (an empty one in 14700).
icons=$root/usr/share/icons/hicolor
for size in 64 128 256; do
    icon="$icons/${size}x$size/apps/vornesa.png"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file "$icon")"
done
convert "$icons/32x32/apps/vornesa.xpm" -filter point -resize 256x256 "$work/icon-32.png"
difference=$(compare -metric AE -fuzz 25% "$icons/256x256/apps/vornesa.png" "$work/icon-32.png" \
    null: 2>&1)
[ "$difference" -lt 4000 ] 2>/dev/null \
    || fail "the 256 px icon differs from the 32 px one in $difference pixels"

# The installed manual pages render without a warning of man or groff.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$report" ] || fail "$(basename "$page"): $report"
done

# Both programs answer --version with the package's version, the window's without a display.
for program in vornesa vornesa-batch; do
    first=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version \
        | head -n 1)
    [ "$first" = "$program $version" ] || fail "$program --version says '$first'"
done

# Started where the menu entry says (here, inside the unpacked tree), the window opens and the
# marker loads: no error report appears beside it.
folder="$root$(sed -n 's/^Path=//p' "$entry")"
(cd "$folder" && exec "$root/usr/bin/vornesa") >"$work/program.log" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Relación camino más corto$' >/dev/null \
    || fail "the installed program shows no window"
sleep 1
windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "the installed program shows $windows windows (an error report?)"
# The window is tied to its menu entry by the class of its WM_CLASS, and its icon comes at every
# size from 16 to 256 px: _NET_WM_ICON holds, one after another, a width, a height and its pixels.
window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "vornesa", "vornesa"' ] || fail "the window's $class"
icon_sizes=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' \n' \
    | tr ',' '\n' | awk 'skip > 0 { skip--; next } width == "" { width = $1; next }
                         { print width "x" $1; skip = width * $1; width = "" }' | xargs)
for size in 16 22 24 32 48 64 96 128 256; do
    grep -qw "${size}x$size" <<<"$icon_sizes" || fail "the window's icon lacks $size px: $icon_sizes"
done
kill "$pid"
wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "package: all passed"
