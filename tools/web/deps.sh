#!/usr/bin/env bash
# Builds the libraries of the WebAssembly build with Emscripten into a cache folder, from
# Debian's source packages: SDL2, SDL2_image (PNG and SVG through its own stb_image, nanosvg
# and miniz), FreeType and SDL2_ttf (without HarfBuzz), SDL2_mixer (Ogg Vorbis through its
# own stb_vorbis), SQLite and fmt. Each library is built once; a later run reuses it.
#   tools/web/deps.sh [CACHE]   (default build/webdeps; the libraries go to CACHE/prefix)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=$(realpath -m "${1:-$root/build/webdeps}")
prefix=$cache/prefix
src=$cache/src
jobs=$(($(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4))
mkdir -p "$prefix" "$src" "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"

# Source packages come from Debian's archive through a private apt configuration, so the
# system's own sources stay as they are.
apt_opts=(-o "Dir::Etc::SourceList=$cache/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache" -o Debug::NoLocking=1)
fetch() {  # fetch PACKAGE: the orig tarballs of a Debian source package into $src
  local pkg=$1
  compgen -G "$src/${pkg}_*.orig.tar.*" >/dev/null && return
  if [[ ! -s $cache/apt/lists.stamp ]]; then
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$cache/apt/sources.list"
    apt-get "${apt_opts[@]}" update -qq
    date >"$cache/apt/lists.stamp"
  fi
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq "$pkg" 2>&1 | grep -v "unsandboxed" || true)
  compgen -G "$src/${pkg}_*.orig.tar.*" >/dev/null || { echo "could not fetch the source of $pkg" >&2; exit 1; }
}
unpack() {  # unpack PACKAGE DIR-GLOB: the source folder (unpacked once) on standard output
  local pkg=$1 dir
  dir=$(compgen -G "$src/$2" | head -n 1 || true)
  if [[ -z $dir ]]; then
    local tarball
    for tarball in "$src/${pkg}"_*.orig.tar.*; do
      [[ $tarball == *ft2demos* || $tarball == *ft2docs* || $tarball == *orig-www* || $tarball == *.asc ]] && continue
      tar -C "$src" -xf "$tarball"
    done
    dir=$(compgen -G "$src/$2" | head -n 1)
  fi
  echo "$dir"
}
cmake_lib() {  # cmake_lib NAME SOURCE-DIR CMAKE-OPTIONS...: configure, build and install once
  local name=$1 dir=$2; shift 2
  [[ -e $prefix/.$name.done ]] && return
  echo "web deps: building $name"
  rm -rf "$cache/build-$name"
  emcmake cmake -S "$dir" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$cache/build-$name.log" 2>&1 \
    || { tail -n 40 "$cache/build-$name.log"; echo "web deps: $name does not configure" >&2; exit 1; }
  cmake --build "$cache/build-$name" -j "$jobs" >>"$cache/build-$name.log" 2>&1 \
    && cmake --install "$cache/build-$name" >>"$cache/build-$name.log" 2>&1 \
    || { tail -n 40 "$cache/build-$name.log"; echo "web deps: $name does not build" >&2; exit 1; }
  touch "$prefix/.$name.done"
}

# Debian's Emscripten runs its JavaScript tools with node modules from Debian (node-acorn),
# which a node of another origin does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
command -v emcmake >/dev/null || { echo "tools/web/deps.sh needs Emscripten (Debian: emscripten)" >&2; exit 1; }
command -v tclsh >/dev/null || { echo "tools/web/deps.sh needs tclsh to make SQLite's amalgamation (Debian: tcl)" >&2; exit 1; }

for p in libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3 fmtlib; do fetch "$p"; done

cmake_lib sdl2 "$(unpack libsdl2 'SDL2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
cmake_lib sdl2_image "$(unpack libsdl2-image 'SDL2_image-2*')" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
cmake_lib freetype "$(unpack freetype 'freetype-2*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf "$(unpack libsdl2-ttf 'SDL2_ttf-2*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
cmake_lib sdl2_mixer "$(unpack libsdl2-mixer 'SDL2_mixer-2*')" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
cmake_lib fmt "$(unpack fmtlib 'fmtlib-*')" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON

# SQLite: its amalgamation is made from the source tree by its own (native) build, then
# compiled with Emscripten for one thread and without loadable extensions.
if [[ ! -e $prefix/.sqlite.done ]]; then
  echo "web deps: building sqlite"
  dir=$(unpack sqlite3 'sqlite3-3*')
  rm -rf "$cache/build-sqlite" && mkdir -p "$cache/build-sqlite"
  (cd "$cache/build-sqlite" && "$dir/configure" --disable-tcl >../build-sqlite.log 2>&1 \
     && make sqlite3.c >>../build-sqlite.log 2>&1) \
    || { tail -n 40 "$cache/build-sqlite.log"; echo "web deps: sqlite's amalgamation was not made" >&2; exit 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$cache/build-sqlite/sqlite3.c" \
    -o "$cache/build-sqlite/sqlite3.o"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build-sqlite/sqlite3.o"
  cp "$cache/build-sqlite/sqlite3.h" "$cache/build-sqlite/sqlite3ext.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
Name: SQLite
Description: SQL database engine (Emscripten build)
Version: $(cat "$dir/VERSION")
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
  touch "$prefix/.sqlite.done"
fi
# The satellite libraries' CMake builds install no pkg-config files: the game's build finds
# every library through pkg-config, as it does natively.
pc() {  # pc NAME LIBS REQUIRES
  [[ -e $prefix/lib/pkgconfig/$1.pc ]] && return
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
Name: $1
Description: $1 (Emscripten build)
Version: 2
Requires: $3
Libs: -L\${prefix}/lib $2
Cflags: -I\${prefix}/include/SDL2
PC
}
pc SDL2_image -lSDL2_image sdl2
pc SDL2_ttf -lSDL2_ttf "sdl2 freetype2"
pc SDL2_mixer -lSDL2_mixer sdl2
echo "web deps: ready in $prefix"
