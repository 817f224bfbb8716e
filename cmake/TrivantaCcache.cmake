# Use ccache when present. The ./test script sets CCACHE_BASEDIR to the source
# root and CCACHE_NOHASHDIR, so a fresh clone in another folder hits the cache.
find_program(TRIVANTA_CCACHE ccache)
if(TRIVANTA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER "${TRIVANTA_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${TRIVANTA_CCACHE}")
endif()
# Keep absolute source paths out of objects so they are identical between clones.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
