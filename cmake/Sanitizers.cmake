# VELTRO_SANITIZE: every target built with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer. Undefined behaviour ends the process instead
# of printing a line and going on, so any report fails the test that shows it.
# -O1 keeps the instrumented build and the test run fast with usable stacks.
# GCC leaves float-cast-overflow (a NaN or huge double cast to int) out of
# "undefined", so it is named on its own.
option(VELTRO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELTRO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
