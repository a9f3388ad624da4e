# Use ccache when it is installed.
find_program(VELTRO_CCACHE ccache)
if(VELTRO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VELTRO_CCACHE})
endif()
