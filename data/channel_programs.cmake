# The programs of many channels from one build tree, for packaging them side by side
# (scripts/package-channels.sh). Everything but the channel number is built once; each channel's
# program then costs one small compile and a link.
#
# Channel N's program is the target tessarin-channel-N, built as channels/N/tessarin, and the
# install component program-channel-N, which only `cpack -D CPACK_TESSARIN_CHANNEL=N` installs
# (package_channel.cmake.in). The shipped table is compiled into each.

set(TESSARIN_PACKAGE_CHANNELS "" CACHE STRING
    "Channels whose programs this tree builds for packaging, besides the build's own")

# tessarin_add_channel_programs(<channel>...)
function(tessarin_add_channel_programs)
    foreach(channel IN LISTS ARGN)
        tessarin_check_channel_number("${channel}")
        set(target tessarin-channel-${channel})
        if(TARGET ${target})
            continue()
        endif()
        tessarin_add_client(${target} CHANNEL_ID ${channel} TABLE tessarin_channels_shipped
            OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/channels/${channel}")
        set_target_properties(${target} PROPERTIES OUTPUT_NAME tessarin)
        install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                COMPONENT program-channel-${channel} EXCLUDE_FROM_ALL)
    endforeach()
endfunction()

tessarin_add_channel_programs(${TESSARIN_PACKAGE_CHANNELS})
