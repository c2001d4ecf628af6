#!/usr/bin/env bash
# Builds the static libraries that the Windows modules link and Debian ships no mingw build of
# (libpng, libjpeg, libcurl with Windows' own TLS), from Debian's own source packages.
#
#   scripts/build-windows-deps.sh DEPS_DIR
#
# DEPS_DIR/prefix receives the headers, libraries and CMake package files. A library that is
# already there at the same recipe is not fetched or built again. The sources come from Debian's
# archive through a private apt set-up under DEPS_DIR/apt: the system's apt configuration is
# neither read for source lines nor changed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="${KESTRUM_JOBS:-$(nproc)}"
prefix="$deps/prefix"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
mirror="${KESTRUM_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${KESTRUM_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"

# Bump a recipe to rebuild that library in existing build trees.
recipe_png=1
recipe_jpeg=1
recipe_curl=1

mkdir -p "$prefix/include" "$prefix/lib"

stamp_ok() { [ -f "$prefix/.$1.stamp" ] && [ "$(cat "$prefix/.$1.stamp")" = "$2" ]; }

apt_ready=0
apt_opts=()
prepare_apt() {
    [ $apt_ready -eq 1 ] && return
    local a="$deps/apt"
    mkdir -p "$a/lists/partial" "$a/cache/archives/partial" "$a/etc/preferences.d"
    cat >"$a/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $security_mirror $suite-security main
EOF
    apt_opts=(
        -o "Dir::Etc::SourceList=$a/sources.list"
        -o "Dir::Etc::SourceParts=$a/etc/sources.list.d"
        -o "Dir::Etc::PreferencesParts=$a/etc/preferences.d"
        -o "Dir::State::Lists=$a/lists"
        -o "Dir::Cache=$a/cache"
    )
    # The private folders belong to whoever runs this: apt must not hand the download to _apt.
    apt_opts+=(-o "APT::Sandbox::User=$(id -un)")
    mkdir -p "$a/etc/sources.list.d"
    echo "windows deps: reading Debian's source index for $suite"
    apt-get "${apt_opts[@]}" -qq update
    apt_ready=1
}

# Unpacks Debian's newest source of a package that the archive serves (a mirror may lag behind
# the index by a version) and sets src to the unpacked folder.
fetch_source() {
    local pkg="$1" v dir
    prepare_apt
    mkdir -p "$deps/src"
    local versions
    versions="$(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u)"
    [ -n "$versions" ] || { echo "windows deps: no source package $pkg" >&2; return 1; }
    for v in $(for x in $versions; do echo "$x"; done | sort -r -V); do
        dir="$deps/src/$pkg-${v//:/_}"
        if [ -d "$dir/unpacked" ]; then src="$dir/unpacked"; return 0; fi
        rm -rf "$dir" && mkdir -p "$dir"
        if (cd "$dir" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$v" >/dev/null 2>&1); then
            (cd "$dir" && dpkg-source -x --no-check ./*.dsc unpacked >/dev/null)
            echo "windows deps: $pkg $v"
            src="$dir/unpacked"
            return 0
        fi
        echo "windows deps: $pkg $v is not served, trying an older version" >&2
        rm -rf "$dir"
    done
    echo "windows deps: could not fetch any version of $pkg" >&2
    return 1
}

cmake_build() {
    local name="$1" src="$2"; shift 2
    local b="$deps/build/$name"
    rm -rf "$b"
    cmake -S "$src" -B "$b" -G "Unix Makefiles" --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >"$deps/$name-configure.log" 2>&1 \
        || { tail -40 "$deps/$name-configure.log" >&2; return 1; }
    cmake --build "$b" --parallel "$jobs" >"$deps/$name-build.log" 2>&1 \
        || { tail -40 "$deps/$name-build.log" >&2; return 1; }
    cmake --install "$b" >>"$deps/$name-build.log" 2>&1
}

build_png() {
    cmake_build png "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
    echo "$recipe_png" >"$prefix/.png.stamp"
}

build_jpeg() {
    cmake_build jpeg "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        -DWITH_JAVA=OFF -DCMAKE_INSTALL_DOCDIR="$deps/build/jpeg-doc" -DCMAKE_INSTALL_MANDIR="$deps/build/jpeg-doc"
    # The framework compiles its JPEG code with JPEG_INTERNALS, which includes jpegint.h.
    cp "$1/jpegint.h" "$prefix/include/"
    # The framework declares libjpeg inside its own namespace after windows.h; the stock header
    # leaves 'boolean' undeclared there once rpcndr.h is read. Repeating Windows' own typedef
    # is harmless, so declare it always.
    sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: the same type as rpcndr.h declares */|' "$prefix/include/jconfig.h"
    grep -q "^typedef unsigned char boolean;" "$prefix/include/jconfig.h"
    echo "$recipe_jpeg" >"$prefix/.jpeg.stamp"
}

build_curl() {
    # HTTP(S) only, over Windows' own TLS, with no other library.
    cmake_build curl "$1" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DENABLE_MANUAL=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON \
        -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_ZLIB=OFF \
        -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
        -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DENABLE_UNIX_SOCKETS=OFF \
        -DPICKY_COMPILER=OFF -DCURL_DISABLE_INSTALL_DOCS=ON
    echo "$recipe_curl" >"$prefix/.curl.stamp"
}

# Fetch what is missing one after the other (one apt state), then build side by side: curl's
# configure step alone takes longer than the other two libraries together.
pids=()
for lib in png jpeg curl; do
    recipe_var="recipe_$lib"
    stamp_ok "$lib" "${!recipe_var}" && continue
    case "$lib" in
        png) fetch_source libpng1.6 ;;
        jpeg) fetch_source libjpeg-turbo ;;
        curl) fetch_source curl ;;
    esac
    "build_$lib" "$src" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
[ $failed -eq 0 ] || { echo "windows deps: a library failed to build (logs in $deps)" >&2; exit 1; }

echo "windows deps: ready in $prefix"
