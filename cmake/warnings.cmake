# The compiler warnings every target of the project builds with (target tessarin_warnings).
option(TESSARIN_WERROR "Treat compiler warnings as errors" OFF)

add_library(tessarin_warnings INTERFACE)
target_compile_options(tessarin_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion $<$<BOOL:${TESSARIN_WERROR}>:-Werror>)
