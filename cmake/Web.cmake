# The web build (emscripten): where its libraries come from. SDL2, Bullet and SQLite are built
# for WebAssembly by scripts/web-deps into CRESTRUN_WEB_DEPS; the header-only libraries are the
# Debian packages' headers, reached through a folder that holds only them, so no other host
# header can leak into a WebAssembly compile. Each package the modules look for resolves to one
# of these, under the name the desktop build uses.
set(CRESTRUN_WEB_DEPS "$ENV{CRESTRUN_WEB_DEPS}" CACHE PATH "Prefix of the WebAssembly dependencies (scripts/web-deps)")
if(NOT EXISTS "${CRESTRUN_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The web build needs its dependencies: run scripts/web deps (CRESTRUN_WEB_DEPS='${CRESTRUN_WEB_DEPS}')")
endif()

set(CRESTRUN_HOST_INCLUDE "${PROJECT_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${CRESTRUN_HOST_INCLUDE}")
foreach(header fmt spdlog nlohmann stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${header}")
    message(FATAL_ERROR "The web build needs /usr/include/${header} (scripts/install-deps)")
  endif()
  file(CREATE_LINK "/usr/include/${header}" "${CRESTRUN_HOST_INCLUDE}/${header}" SYMBOLIC)
endforeach()

# Our prefix is searched as it stands; emscripten's sysroot (with its own SDL2 that would pull in
# a download) is not searched for SDL2 at all.
list(APPEND CMAKE_FIND_ROOT_PATH "${CRESTRUN_WEB_DEPS}")
find_package(SDL2 REQUIRED CONFIG PATHS "${CRESTRUN_WEB_DEPS}/lib/cmake/SDL2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# Bullet's own build leaves no pkg-config file behind when only its three libraries are built.
file(WRITE "${PROJECT_BINARY_DIR}/pkgconfig/bullet.pc" "prefix=${CRESTRUN_WEB_DEPS}
Name: bullet
Description: Bullet physics for WebAssembly
Version: 3
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet
")
set(ENV{PKG_CONFIG_LIBDIR} "${PROJECT_BINARY_DIR}/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(SQLite3_INCLUDE_DIR "${CRESTRUN_WEB_DEPS}/include" CACHE PATH "" FORCE)
set(SQLite3_LIBRARY "${CRESTRUN_WEB_DEPS}/lib/libsqlite3.a" CACHE FILEPATH "" FORCE)
foreach(pkg spdlog fmt nlohmann_json TinyGLTF)
  set(${pkg}_DIR "${PROJECT_SOURCE_DIR}/cmake/web" CACHE PATH "" FORCE)
endforeach()

# The stb functions the engine calls, compiled from the package's headers (the desktop links
# Debian's libstb instead).
set(stb_impl "${PROJECT_BINARY_DIR}/stb_impl.c")
file(WRITE "${stb_impl}.in" [=[
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
]=])
configure_file("${stb_impl}.in" "${stb_impl}" COPYONLY)
add_library(stb STATIC "${stb_impl}")
target_include_directories(stb SYSTEM PUBLIC "${CRESTRUN_HOST_INCLUDE}/stb" "${CRESTRUN_HOST_INCLUDE}")
target_compile_options(stb PRIVATE -w)

# The glTF reader the same way (the desktop links Debian's libtinygltf); its images go through
# the stb above.
set(tinygltf_impl "${PROJECT_BINARY_DIR}/tinygltf_impl.cpp")
file(WRITE "${tinygltf_impl}.in" "#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
configure_file("${tinygltf_impl}.in" "${tinygltf_impl}" COPYONLY)
add_library(crestrun_tinygltf STATIC "${tinygltf_impl}")
target_link_libraries(crestrun_tinygltf PUBLIC stb)
target_compile_options(crestrun_tinygltf PRIVATE -w)

# C++ exceptions as WebAssembly's own (the asset readers report bad files by throwing), and tail
# calls, which the coroutines' hand-over from a finished routine to its caller needs. The
# experimental coroutine names libc++ 13 keeps are mapped in engine/core/std_compat.h; clang
# warns that it will drop them, which is known and not an error here.
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

# The web preset compiles at -O1 and leaves the rest to the link's -O2 (binaryen optimises the
# whole program there): the heaviest sources compile up to two and a half times faster than at -O3,
# and neither the download nor the drive's frame time in the browser grew measurably.
