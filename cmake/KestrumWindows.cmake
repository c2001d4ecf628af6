# The Windows cross build (scripts/build-windows.sh, cmake/mingw-w64-x86_64.cmake): what the
# modules link on Windows in place of Debian's Linux packages.

# The VST2 forwarding headers include FST's header by its Debian path, which the cross compiler
# does not search: a copy of FST's headers sits beside them.
set(KESTRUM_FST_COPY "${CMAKE_BINARY_DIR}/fst")
file(COPY "/usr/include/pluginterfaces/fst" DESTINATION "${KESTRUM_FST_COPY}/pluginterfaces")
target_include_directories(juce_vst2_sdk INTERFACE "${KESTRUM_FST_COPY}")

# The framework's image codecs, from scripts/build-windows-deps.sh, and mingw's zlib; all static.
set(KESTRUM_MINGW_ZLIB "/usr/${KESTRUM_MINGW_TRIPLE}/lib/libz.a")
find_library(KESTRUM_WIN_PNG NAMES libpng16.a libpng.a REQUIRED)
find_library(KESTRUM_WIN_JPEG NAMES libjpeg.a REQUIRED)
find_path(KESTRUM_WIN_CODEC_INCLUDE NAMES png.h jpeglib.h jpegint.h REQUIRED)
add_library(kestrum_windows_image_codecs INTERFACE)
target_include_directories(kestrum_windows_image_codecs SYSTEM INTERFACE "${KESTRUM_WIN_CODEC_INCLUDE}")
target_link_libraries(kestrum_windows_image_codecs INTERFACE
    "${KESTRUM_WIN_PNG}" "${KESTRUM_WIN_JPEG}" "${KESTRUM_MINGW_ZLIB}")

# The shared code links the codecs under the name Debian's framework gives them on Linux.
add_library(juce::pkgconfig_JUCE_IMG_LINUX_DEPS ALIAS kestrum_windows_image_codecs)
