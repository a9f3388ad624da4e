# VELTRO_SANITIZE: every target built with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer. Undefined behaviour ends the process instead
# of printing a line and going on, so any report fails the test that shows it.
# -O1 keeps the instrumented build and the test run fast with usable stacks.
option(VELTRO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELTRO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=address,undefined)
endif()
