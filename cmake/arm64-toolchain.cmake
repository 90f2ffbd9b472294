# Cross build for arm64 (Linux phones) with Debian's crossbuild-essential-arm64, against a sysroot
# unpacked from Debian's arm64 packages (scripts/setup --arm64 makes it). Programs of the build
# (the asset generator) and the tests run under qemu-aarch64-static with the sysroot as their
# root for the loader and their libraries.
#
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-toolchain.cmake \
#         [-DKORVA_SYSROOT=DIR]        (default: build/arm64-sysroot)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT KORVA_SYSROOT)
  set(KORVA_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot)
endif()
get_filename_component(KORVA_SYSROOT ${KORVA_SYSROOT} ABSOLUTE)
set(KORVA_SYSROOT ${KORVA_SYSROOT} CACHE PATH "The arm64 sysroot")
# The compiler checks read this file again in projects of their own: the same sysroot there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVA_SYSROOT)
if(NOT EXISTS ${KORVA_SYSROOT}/usr/lib/aarch64-linux-gnu)
  message(FATAL_ERROR "No arm64 sysroot in ${KORVA_SYSROOT}: scripts/setup --arm64 makes it")
endif()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT ${KORVA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${KORVA_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${KORVA_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${KORVA_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KORVA_SYSROOT}/usr/share/pkgconfig)

# The libraries' own dependencies are found in the sysroot at link time.
set(korva_rpath_link
    "-Wl,-rpath-link,${KORVA_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${KORVA_SYSROOT}/lib/aarch64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${korva_rpath_link})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${korva_rpath_link})

# qemu's -L: the loader, and every absolute path the program opens, first in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${KORVA_SYSROOT})

# The package: arm64, its Depends read from the sysroot's libraries and the symbols and shlibs
# files of their packages (gathered in the sysroot's DEBIAN/ when it is made).
set(KORVA_DEB_ARCH arm64)
set(KORVA_SHLIBDEPS_DIRS ${KORVA_SYSROOT}/usr/lib/aarch64-linux-gnu ${KORVA_SYSROOT}/lib/aarch64-linux-gnu)
