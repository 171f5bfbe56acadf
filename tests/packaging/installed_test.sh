#!/bin/sh
# Installs the build into a temporary root with DESTDIR and runs the
# installed program from there: installed_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
BUILD_DIR="$1"
SOURCE_DIR="$2"
VERSION="$3"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$ROOT" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
USR="$ROOT/usr"
for f in bin/mitoitin bin/mitoitin-cli \
         share/applications/mitoitin.desktop \
         share/metainfo/invalid.mitoitin.Mitoitin.metainfo.xml \
         share/icons/hicolor/scalable/apps/mitoitin.svg \
         share/icons/hicolor/16x16/apps/mitoitin.png \
         share/icons/hicolor/256x256/apps/mitoitin.png \
         share/man/man1/mitoitin.1.gz share/man/man1/mitoitin-cli.1.gz \
         share/bash-completion/completions/mitoitin-cli \
         share/doc/mitoitin/copyright share/doc/mitoitin/changelog.gz; do
    [ -f "$USR/$f" ] || fail "not installed: $f"
done
[ "$(file -b --mime-type "$USR/share/icons/hicolor/48x48/apps/mitoitin.png")" = image/png ] ||
    fail "48x48 icon is no PNG"
case "$(file -b "$USR/share/icons/hicolor/48x48/apps/mitoitin.png")" in
    *"48 x 48"*) ;;
    *) fail "48x48 icon has another size" ;;
esac

# The metadata with its desktop entry and icon, as software centres read them.
appstreamcli validate-tree --no-net "$ROOT" >"$ROOT/tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$ROOT/tree.log")"

# The version in one place: project(VERSION), the metadata's newest release
# and the changelog's newest entry all agree.
[ "$("$USR/bin/mitoitin-cli" --version)" = "mitoitin-cli $VERSION" ] || fail "--version"
grep -q "<release version=\"$VERSION\"" "$USR/share/metainfo/invalid.mitoitin.Mitoitin.metainfo.xml" ||
    fail "metainfo has no release $VERSION"
[ "$(zcat "$USR/share/doc/mitoitin/changelog.gz" | head -n 1)" = \
  "mitoitin ($VERSION) stable; urgency=medium" ] || fail "changelog does not start with $VERSION"

# Root can write the installed bin/; the settings folder is the user's all the same.
CONFIG="$ROOT/config"
mkdir -p "$CONFIG/mitoitin" "$ROOT/out"
echo "http://beside.example/" > "$USR/bin/kuvapalvelin.dat"
echo "ftp://kayttajan.example/" > "$CONFIG/mitoitin/kuvapalvelin.dat"
status=0
XDG_CONFIG_HOME="$CONFIG" "$USR/bin/mitoitin-cli" upload "$SOURCE_DIR/samples/maisema.jpg" \
    2>"$ROOT/upload.err" || status=$?
[ "$status" -eq 2 ] && grep -q "ftp://kayttajan.example/" "$ROOT/upload.err" ||
    fail "upload did not read the user's kuvapalvelin.dat: $(cat "$ROOT/upload.err")"
rm "$USR/bin/kuvapalvelin.dat"

"$USR/bin/mitoitin-cli" convert --jobs 1 --out-dir "$ROOT/out" "$SOURCE_DIR/samples" \
    2>"$ROOT/convert.err" || fail "convert: $(cat "$ROOT/convert.err")"
for name in maisema kuvio ruutu; do
    [ "$(file -b --mime-type "$ROOT/out/muok_$name.jpg")" = image/jpeg ] ||
        fail "no muok_$name.jpg"
done

# The completion offers the commands and reads the options from the program.
PATH="$USR/bin:$PATH" bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$1/share/bash-completion/completions/mitoitin-cli"
    complete_words() {
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        COMPREPLY=(); _mitoitin_cli mitoitin-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"
    }
    [ "$(complete_words mitoitin-cli co)" = convert ] || exit 1
    [ "$(complete_words mitoitin-cli convert --ov)" = --overwrite ] || exit 1
    [ "$(complete_words mitoitin-cli convert --preset "")" = "$(printf "%s\n" 0 1 2 3 4 5 6)" ] || exit 1
    for option in --jobs --json --settings --host --logo-transparency --text-rgb; do
        complete_words mitoitin-cli convert -- | grep -qx -- "$option" || exit 1
    done
' sh "$USR" || fail "bash completion"
echo "installed into $ROOT: ok"
