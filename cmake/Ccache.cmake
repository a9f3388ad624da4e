# Use ccache when it is installed. Precompiled headers need the sloppiness
# below, or ccache never hits on the files that include them.
find_program(VELTRO_CCACHE ccache)
if(VELTRO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${VELTRO_CCACHE})
endif()
