# Cross-compiling the Windows program on Debian with clang and lld, against the
# same MinGW-w64 headers and libraries and the same posix-threads C++ runtime
# (libstdc++, libgcc, winpthreads) as the gcc build in mingw-w64-x86_64.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES clang clang-14 REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${_mingw})
set(CMAKE_CXX_COMPILER_TARGET ${_mingw})
# The resources, the archives and the post-link steps (debug link, import
# check) use the MinGW binutils, as the gcc build does.
find_program(CMAKE_RC_COMPILER NAMES ${_mingw}-windres)
find_program(CMAKE_AR NAMES ${_mingw}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${_mingw}-ranlib REQUIRED)
find_program(CMAKE_OBJCOPY NAMES ${_mingw}-objcopy)
find_program(CMAKE_OBJDUMP NAMES ${_mingw}-objdump)

# The headers and import libraries of MinGW-w64.
set(CMAKE_SYSROOT /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime lives in the posix-threads gcc's own folder, which Debian
# names <version>-posix; clang's MinGW driver looks for a bare version there
# and would otherwise fall back to the host's C++ headers. Ask that gcc where
# it is.
find_program(_mingw_gcc NAMES ${_mingw}-gcc-posix REQUIRED)
execute_process(COMMAND ${_mingw_gcc} -print-libgcc-file-name
                OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(_gcc_dir "${_libgcc}" DIRECTORY)
set(_cxx_headers "${_gcc_dir}/include/c++")
if(NOT EXISTS "${_cxx_headers}/x86_64-w64-mingw32/bits/c++config.h")
  message(FATAL_ERROR "No MinGW-w64 libstdc++ headers in ${_cxx_headers}")
endif()

# libstdc++ was built by gcc with emulated thread-local storage (its
# std::call_once state is __emutls_v.*), so clang's code must use the same.
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls -stdlib++-isystem ${_cxx_headers} -stdlib++-isystem ${_cxx_headers}/${_mingw} -stdlib++-isystem ${_cxx_headers}/backward")
# lld links; -B finds crtbegin.o and crtend.o, -L libstdc++ and libgcc. The
# posix-threads runtime needs winpthreads, which gcc's driver always links.
# Unoptimised code does not link: clang then emits std::type_info::operator==,
# inline in libstdc++ 12's <typeinfo>, out of line, and lld refuses it beside
# the copy in the static libstdc++ (gcc bug 110572).
foreach(_kind EXE SHARED MODULE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -B${_gcc_dir} -L${_gcc_dir} -pthread")
endforeach()

# Test executables run under Wine with the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
