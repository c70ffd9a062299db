# The Windows program's own resources: its icon, its version information (which names the
# program's channel) and its manifest, compiled into a program with the toolchain's resource
# compiler (windres).
#
#   tessarin_windows_program_resources(<target> [CHANNEL_ID <number>])
#
# CHANNEL_ID is the channel the target is built for (default: the build's CHANNEL_ID). A target
# gets its resources once; asking again for the same channel does nothing, so whoever makes a
# channel's program may ask for them. The icon is drawn once for every program from the art
# tool's icon drawing (app/windows/make_icon.py).

include_guard(GLOBAL)
enable_language(RC)

# Where the resources are written; a function, so that every directory that uses them finds them
# whichever directory included this file first.
function(tessarin_windows_resource_paths)
    set(dir "${CMAKE_BINARY_DIR}/windows-resources")
    set(tessarin_windows_resource_dir "${dir}" PARENT_SCOPE)
    set(tessarin_windows_icon "${dir}/tessarin.ico" PARENT_SCOPE)
    set(tessarin_windows_manifest "${dir}/tessarin.exe.manifest" PARENT_SCOPE)
endfunction()

function(tessarin_windows_program_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CHANNEL_ID" "")
    if(NOT DEFINED arg_CHANNEL_ID)
        set(arg_CHANNEL_ID "${CHANNEL_ID}")
    endif()
    if(NOT arg_CHANNEL_ID MATCHES "^-?[0-9]+$")
        message(FATAL_ERROR "tessarin_windows_program_resources(${target}): '${arg_CHANNEL_ID}' "
            "is not a channel number")
    endif()
    get_target_property(resources_channel ${target} TESSARIN_WINDOWS_RESOURCES_CHANNEL)
    if(resources_channel STREQUAL arg_CHANNEL_ID)
        return()
    elseif(resources_channel)
        message(FATAL_ERROR "${target} already has the resources of channel ${resources_channel}, "
            "not ${arg_CHANNEL_ID}")
    endif()
    set_target_properties(${target} PROPERTIES
        TESSARIN_WINDOWS_RESOURCES_CHANNEL "${arg_CHANNEL_ID}")
    tessarin_windows_resource_paths()
    set(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../app/windows")
    cmake_path(NORMAL_PATH source)

    # The icon: one file for every program, drawn by the first directory that asks for it.
    if(NOT TARGET tessarin_windows_icon)
        file(GLOB artwork CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/artwork/*.py")
        add_custom_command(
            OUTPUT "${tessarin_windows_icon}"
            COMMAND ${TESSARIN_PYTHON} "${source}/make_icon.py"
                    "${tessarin_windows_icon}"
            DEPENDS "${source}/make_icon.py" ${artwork}
            COMMENT "Drawing the program's icon"
            VERBATIM)
        add_custom_target(tessarin_windows_icon DEPENDS "${tessarin_windows_icon}")
    endif()

    # The version as Windows spells it: four 16-bit numbers.
    set(TESSARIN_FOUR_PART_VERSION
        "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    string(REPLACE "." "," TESSARIN_VERSION_COMMAS "${TESSARIN_FOUR_PART_VERSION}")
    configure_file("${source}/tessarin.exe.manifest" "${tessarin_windows_manifest}" @ONLY)

    set(TESSARIN_RESOURCE_CHANNEL "${arg_CHANNEL_ID}")
    set(TESSARIN_ICON_FILE "${tessarin_windows_icon}")
    set(TESSARIN_MANIFEST_FILE "${tessarin_windows_manifest}")
    set(rc_file "${tessarin_windows_resource_dir}/${target}/program.rc")
    configure_file("${source}/program.rc.in" "${rc_file}" @ONLY)
    target_sources(${target} PRIVATE "${rc_file}")
    # windres reports no dependencies of its own: the icon and the manifest are named here.
    set_source_files_properties("${rc_file}" TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS "${tessarin_windows_icon};${tessarin_windows_manifest}")
    add_dependencies(${target} tessarin_windows_icon)
endfunction()
