#!/usr/bin/env bash
# Builds the Debian package with CPack, checks what it installs, and starts the program from the
# unpacked package in the folder that its menu entry names, as the desktop would.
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

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/vornesa ./usr/bin/vornesa-batch ./usr/share/vornesa/punt.bmp \
    ./usr/share/applications/vornesa.desktop ./usr/share/icons/hicolor/32x32/apps/vornesa.xpm \
    ./usr/share/icons/hicolor/16x16/apps/vornesa.xpm; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-wine libqt6widgets6; do
    grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/vornesa.desktop"
grep -qx 'Exec=vornesa' "$entry" || fail "menu entry: Exec"
grep -qx 'Path=/usr/share/vornesa' "$entry" || fail "menu entry: Path"
grep -qx 'Icon=vornesa' "$entry" || fail "menu entry: Icon"
grep -q '^Name=' "$entry" && grep -q '^Comment=.*más corto' "$entry" || fail "menu entry: Name, Comment"

# Started where the menu entry says (here, inside the unpacked tree), the window opens and the
# marker loads: no error report appears beside it.
folder="$work/root$(sed -n 's/^Path=//p' "$entry")"
(cd "$folder" && exec "$work/root/usr/bin/vornesa") >"$work/program.log" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Relación camino más corto$' >/dev/null \
    || fail "the installed program shows no window"
sleep 1
windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "the installed program shows $windows windows (an error report?)"
kill "$pid"
wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "package: all passed"
