#!/usr/bin/env bash
# Builds the browser build into build/web: mirlobo.html, mirlobo.js, mirlobo.wasm and
# mirlobo.data, the web app's manifest, icons and service worker (sw.js), and beside every
# file its brotli (.br) and gzip (.gz) copy for tools/web/serve.py. The libraries come from
# tools/web/deps.sh (built once into build/webdeps), the sound files and the icons from the
# native release tree's synthesizer and icon tool, the fonts from Debian's font packages
# (fonts-comfortaa, fonts-dejavu-core).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=$(($(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4))
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tools/web/deps.sh build/webdeps

# The sound files and the icons are made natively, by the release tree's synthesizer and
# icon tool. The sounds are encoded for the page at Vorbis's lowest quality (about 45 kbit/s
# for the stereo music, less for the mono effects): a phone's speaker plays no more, and
# they are most of the download (the desktop's files stay at their own quality).
[[ -f build/release/build.ninja ]] || cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target mirlobo-sounds mirlobo_icons
pack=build/web-pack
rm -rf "$pack" && mkdir -p "$pack/Sounds" "$pack/fonts"
build/release/mirlobo-sounds --ogg --quality -0.1 "$pack/Sounds"
for f in /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf; do
  [[ -f $f ]] || { echo "tools/web/build.sh: $f is missing (Debian: fonts-comfortaa, fonts-dejavu-core)" >&2; exit 1; }
  cp "$f" "$pack/fonts/"
done

PKG_CONFIG_LIBDIR="$root/build/webdeps/prefix/lib/pkgconfig" emcmake cmake -S . -B build/web-tree -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Os -flto -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Oz -flto" -DCMAKE_CXX_FLAGS="-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine -isystem $root/tools/web/include" \
  -DCMAKE_PREFIX_PATH="$root/build/webdeps/prefix" -DCMAKE_FIND_ROOT_PATH="$root/build/webdeps/prefix" \
  -DMIRLOBO_BENCH=OFF -DMIRLOBO_MAKE_SOUNDS=OFF -DMIRLOBO_WEB_PACK="$root/$pack" >build/web-tree.log 2>&1 \
  || { tail -n 40 build/web-tree.log; echo "tools/web/build.sh: the browser build does not configure" >&2; exit 1; }
cmake --build build/web-tree -j "$jobs" --target mirlobo
web=build/web
rm -rf "$web" && mkdir -p "$web"
cp build/web-tree/mirlobo.html build/web-tree/mirlobo.js build/web-tree/mirlobo.wasm build/web-tree/mirlobo.data "$web/"
cmake --build --preset release -j "$jobs" --target mirlobo_icons >/dev/null
icons=build/release/icons
cp "$icons/favicon.ico" "$web/"
cp "$icons/hicolor/192x192/apps/org.mirlobo.Mirlobo.png" "$web/icon-192.png"
cp "$icons/hicolor/512x512/apps/org.mirlobo.Mirlobo.png" "$web/icon-512.png"
cp "$icons/maskable-512.png" "$web/icon-maskable-512.png"
cp tools/web/manifest.webmanifest tools/web/sw.js "$web/"
# The licences go with the build: ours, and the notices of the fonts and libraries it packs.
cp LICENSE NOTICE "$web/"

# The build's version: a hash of all its files (the service worker's own source with them),
# so that a build that changes nothing keeps its version and the players' cache.
version=$(cd "$web" && cat $(ls | LC_ALL=C sort) | sha256sum | cut -c1-16)
sed -i -e "s/@MIRLOBO_VERSION@/$version/g" -e "s/@MIRLOBO_WASM_BYTES@/$(stat -c %s "$web/mirlobo.wasm")/" \
  -e "s/@MIRLOBO_DATA_BYTES@/$(stat -c %s "$web/mirlobo.data")/" -e "s/src=\"mirlobo\.js\"/src=\"mirlobo.js?v=$version\"/" \
  "$web/mirlobo.html"
grep -q "mirlobo.js?v=$version" "$web/mirlobo.html" ||
  { echo "tools/web/build.sh: mirlobo.html does not load mirlobo.js as expected" >&2; exit 1; }
# The service worker's list: every file but itself, each with its SHA-256.
files=$(cd "$web" && for f in $(ls | LC_ALL=C sort); do
  [[ $f == sw.js ]] || printf '["%s","%s"],' "$f" "$(sha256sum "$f" | cut -c1-64)"
done)
sed -i -e "s/@MIRLOBO_VERSION@/$version/" -e "s|/\* @MIRLOBO_FILES@ \*/ \[\]|[${files%,}]|" "$web/sw.js"
grep -q '"mirlobo.wasm"' "$web/sw.js" || { echo "tools/web/build.sh: sw.js has no file list" >&2; exit 1; }

# The compressed copies, for a server that sends them as they are (tools/web/serve.py).
for f in "$web"/*; do
  brotli -q 11 -f -k "$f"
  gzip -9 -n -f -k "$f"
done
echo "build $version:"
(cd "$web" && for f in $(ls | grep -v '\.br$\|\.gz$'); do
  printf '  %-22s %9d raw %9d br %9d gz\n' "$f" "$(stat -c %s "$f")" "$(stat -c %s "$f.br")" "$(stat -c %s "$f.gz")"
done)
