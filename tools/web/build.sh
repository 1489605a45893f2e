#!/usr/bin/env bash
# Builds the browser build into build/web: mirlobo.html, mirlobo.js, mirlobo.wasm and
# mirlobo.data. The libraries come from tools/web/deps.sh (built once into build/webdeps),
# the sound files from the native release tree's synthesizer, the fonts from Debian's font
# packages (fonts-comfortaa, fonts-dejavu-core).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=$(($(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4))
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tools/web/deps.sh build/webdeps

# The sound files are made natively, by the release tree's synthesizer.
if [[ ! -s build/release/sounds/index.txt ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target mirlobo_sound_files
fi
pack=build/web-pack
rm -rf "$pack" && mkdir -p "$pack/Sounds" "$pack/fonts"
cp build/release/sounds/index.txt build/release/sounds/*.ogg "$pack/Sounds/"
for f in /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf; do
  [[ -f $f ]] || { echo "tools/web/build.sh: $f is missing (Debian: fonts-comfortaa, fonts-dejavu-core)" >&2; exit 1; }
  cp "$f" "$pack/fonts/"
done

PKG_CONFIG_LIBDIR="$root/build/webdeps/prefix/lib/pkgconfig" emcmake cmake -S . -B build/web-tree -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS="-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine -isystem $root/tools/web/include" \
  -DCMAKE_PREFIX_PATH="$root/build/webdeps/prefix" -DCMAKE_FIND_ROOT_PATH="$root/build/webdeps/prefix" \
  -DMIRLOBO_BENCH=OFF -DMIRLOBO_MAKE_SOUNDS=OFF -DMIRLOBO_WEB_PACK="$root/$pack" >build/web-tree.log 2>&1 \
  || { tail -n 40 build/web-tree.log; echo "tools/web/build.sh: the browser build does not configure" >&2; exit 1; }
cmake --build build/web-tree -j "$jobs" --target mirlobo
mkdir -p build/web
cp build/web-tree/mirlobo.html build/web-tree/mirlobo.js build/web-tree/mirlobo.wasm build/web-tree/mirlobo.data build/web/
cmake --build --preset release -j "$jobs" --target mirlobo_icons >/dev/null; cp build/release/icons/favicon.ico build/web/
# The licences go with the build: ours, and the notices of the fonts and libraries it packs.
cp LICENSE NOTICE build/web/
ls -l build/web
