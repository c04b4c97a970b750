set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(LX_LIB_DIR ${PROJECT_BINARY_DIR}/bin/lib)

# Flags are the same for every target, which lets all of them share the precompiled headers.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -fPIC -pthread -fvisibility=hidden
    -ffunction-sections -fdata-sections)
add_link_options(-pthread LINKER:--as-needed LINKER:--gc-sections)
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

set(LX_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
if(LX_SANITIZE)
    # The web engine's objects pass through our event filters, and lack the type information that `vptr` checks.
    add_compile_options(-O1 -g1 -fsanitize=${LX_SANITIZE} -fno-sanitize=vptr -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${LX_SANITIZE})
else()
    # Under the sanitizers the optimizer warns of things that cannot happen.
    add_compile_options(-Werror)
endif()

find_program(LX_CCACHE ccache)
if(LX_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${LX_CCACHE})
endif()

find_program(LX_MOLD mold)
if(LX_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
