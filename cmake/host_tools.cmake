# In a cross build, what runs during the build must run on the build machine, not on the target.
# The channel-table generator is therefore built by the build machine's compiler in a build of
# its own (cmake/host-tools, under <build>/host-tools) and imported here as channel_table_gen, the
# target the channel tables are generated with in a native build. The generator and the
# table's checks are the same code either way.
include(ExternalProject)

set(tessarin_host_tools_dir "${CMAKE_BINARY_DIR}/host-tools")
set(tessarin_host_table_gen "${tessarin_host_tools_dir}/channel/channel_table_gen")

ExternalProject_Add(tessarin_host_tools
    SOURCE_DIR "${CMAKE_SOURCE_DIR}/cmake/host-tools"
    BINARY_DIR "${tessarin_host_tools_dir}"
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        "-DTESSARIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "-DTESSARIN_WERROR=${TESSARIN_WERROR}"
    # One job: the outer build runs beside it.
    BUILD_COMMAND ${CMAKE_COMMAND} --build . --target channel_table_gen --parallel 1
    # The host build sees to its own dependencies; asking it each time is a no-op when nothing
    # changed, and the generator's time stamp then stays as it was.
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS "${tessarin_host_table_gen}"
    INSTALL_COMMAND "")

add_executable(channel_table_gen IMPORTED GLOBAL)
set_target_properties(channel_table_gen PROPERTIES IMPORTED_LOCATION "${tessarin_host_table_gen}")
