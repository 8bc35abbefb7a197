#!/usr/bin/env bash
# Installs the game from an existing build folder into a temporary root and plays it from
# there, as a player's machine would. Nothing is built here.
#
#   install_test.sh tree    BUILD_DIR SOURCE_DIR VERSION   cmake --install with DESTDIR
#   install_test.sh package BUILD_DIR SOURCE_DIR VERSION   cpack -G DEB, then dpkg -x
#
# Both then start the installed game from / for 150 headless frames with a dump, with
# ROLLRUN_ASSETS pointing nowhere (so the assets must be found through the install
# layout), and check the first-start save, --version, --help against the man page, the
# menu entry, the icons and the AppStream metadata. "package" also checks the control
# file's Depends against the libraries the installed program links.
set -euo pipefail

mode=$1 build=$2 source=$3 version=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/rollrun-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
case $mode in
  tree)
    DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
    ;;
  package)
    cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log"; fail "cpack -G DEB"; }
    deb=$(ls "$work"/cpack/*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    [ -n "$depends" ] || fail "the package's control file has no Depends"
    dpkg-deb -x "$deb" "$root"
    ;;
  *) fail "unknown mode $mode" ;;
esac

prefix=$root/usr
game=$prefix/bin/rollrun
[ -x "$game" ] || fail "no program at usr/bin/rollrun"
for f in share/rollrun/Prefab share/rollrun/Scenes/Game.json share/applications/rollrun.desktop share/man/man6/rollrun.6; do
  [ -e "$prefix/$f" ] || fail "usr/$f is not installed"
done

# Play: from /, with a fresh home, and an asset variable that leads nowhere; a fixed seed
# lays the same track every time.
home=$work/home
mkdir -p "$home"
(cd / && env -u ROLLRUN_DEVICE_ID HOME="$home" XDG_DATA_HOME="$home/data" ROLLRUN_ASSETS="$work/no-assets" \
   "$game" --headless --seed 1 --frames 150 --dump "$work/dump.json" --quiet) || fail "the installed game exited with $?"
python3 - "$work/dump.json" "$home/data/rollrun/prefs.json" <<'PY' || fail "dump or save"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["frame"] == 150, "frame %r" % d["frame"]
ints = d["save"]["int"]
# A first start writes the starting diamonds and the first skin into the save.
assert ints.get("DiamondsNum") == 600 and ints.get("Player0") == 1, "no first-start save: %r" % ints
assert "GameData" in d["prefs"], "no GameData preference"
errors = [l["text"] for l in d["log"] if l["level"] == "error"]
assert not errors, "errors in the log: %r" % errors
prefs = json.load(open(sys.argv[2]))
assert "GameData" in prefs["entries"], "the save did not reach the data directory"
PY

# --version: the project's version and the commit (known in a git checkout).
out=$("$game" --version)
re="^rollrun ${version//./\\.} \\(commit ([0-9a-f]{7,}(-dirty)?|unknown)\\)$"
[[ $out =~ $re ]] || fail "--version printed '$out'"
if git -C "$source" rev-parse HEAD >/dev/null 2>&1; then
  [[ $out != *"commit unknown"* ]] || fail "--version does not know the commit of a git checkout"
fi

# --help, the man page and the option parser list the same options.
help_opts=$("$game" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
man_opts=$(sed 's/\\-/-/g' "$prefix/share/man/man6/rollrun.6" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
parsed=$(grep -ohE 'arg == "--[a-z][a-z-]*"' "$source"/src/app/*.cpp | grep -oE -- '--[a-z-]+' | sort -u)
[ -n "$parsed" ] || fail "found no option comparisons (arg == \"--...\") in src/app"
[ "$help_opts" = "$man_opts" ] || fail "--help and the man page differ: $(diff <(echo "$help_opts") <(echo "$man_opts") | grep '^[<>]' | tr '\n' ' ')"
missing=$(comm -23 <(echo "$parsed") <(echo "$help_opts"))
[ -z "$missing" ] || fail "options missing from --help: $missing"

# Menu entry, icons, AppStream metadata.
desktop-file-validate "$prefix/share/applications/rollrun.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;.*' "$prefix/share/applications/rollrun.desktop" || fail "the menu entry is not in Game"
for n in 256 128 64 48; do
  icon=$prefix/share/icons/hicolor/${n}x$n/apps/rollrun.png
  [ -f "$icon" ] || fail "no ${n}px icon"
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")
  [ "$size" = "${n}x$n" ] || fail "the ${n}px icon is $size"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/rollrun.svg" ] || fail "no scalable icon"
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not name version $version"
grep -q '<launchable type="desktop-id">rollrun.desktop</launchable>' "$metainfo" || fail "the metadata does not launch rollrun.desktop"

# The ranking service, once the server is part of the build.
unit=$prefix/lib/systemd/system/rollrun-ranks.service
if [ -e "$prefix/bin/rollrun-ranks" ] || [ -e "$unit" ]; then
  [ -f "$unit" ] || fail "rollrun-ranks is installed without its systemd unit"
  exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
  [ "$exec_start" = /usr/bin/rollrun-ranks ] && [ -x "$root$exec_start" ] ||
    fail "the unit starts '$exec_start', not the installed /usr/bin/rollrun-ranks"
  grep -q '^ExecStart=.*127\.0\.0\.1' "$unit" || fail "the unit does not listen on 127.0.0.1"
fi

if [ "$mode" = package ]; then
  # Every library the program links comes from a package named in Depends.
  dep_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/^ *//; s/ *$//')
  # (No pipes into early-exiting readers here: under pipefail a writer's SIGPIPE fails the step.)
  resolved=$(ldd "$game")  # where the loader finds each library, for this architecture
  for lib in $(readelf -d "$game" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
    path=$(awk -v l="$lib" '$1 == l && $2 == "=>" && !found { print $3; found = 1 }' <<<"$resolved")
    [ -n "$path" ] || fail "cannot find $lib on this machine"
    real=$(readlink -f "$path")
    owner=""
    for p in "$path" "$real" "/usr$path" "/usr$real" "${path#/usr}" "${real#/usr}"; do
      if found=$(dpkg-query -S "$p" 2>/dev/null); then
        owner=${found%%:*}
        break
      fi
    done
    [ -n "$owner" ] || fail "no Debian package owns $lib ($path)"
    grep -qxF "$owner" <<<"$dep_names" || fail "$lib comes from $owner, which Depends does not list"
  done
fi
echo "installed $mode: ok"
