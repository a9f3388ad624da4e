# Use ccache when it is installed. Paths under the source root are handed to
# ccache relative to it, and the working folder is left out of the hash, so a
# clone of the same commit in another folder reuses the entries of this one.
find_program(VELTRO_CCACHE ccache)
if(VELTRO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${VELTRO_CCACHE})
endif()
