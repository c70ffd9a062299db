# The art of assets/ in a Windows program: every assets/**.png becomes a resource of the program
# (RCDATA), named by its path under assets/ in capitals ("LAUNCHER/CLOSE-NORMAL.PNG"), which is
# where LoadWin32Bitmap (platform/win32/art_pictures.cpp) finds it by the picture's name.
#
#   include(${CMAKE_SOURCE_DIR}/cmake/windows_art.cmake)    (in the program's own CMakeLists)
#   tessarin_windows_art(PROGRAM [DIRECTORY])
#
# DIRECTORY (assets/ by default) is the folder whose pictures are compiled in, named by their
# paths under it: the tests add pictures of their own this way.
#
# The program must be an executable: a resource in a static library is never linked in, since
# nothing refers to it by a symbol.

enable_language(RC)

function(tessarin_windows_art target)
    set(assets "${CMAKE_SOURCE_DIR}/assets")
    if(ARGC GREATER 1)
        set(assets "${ARGV1}")
    endif()
    string(MD5 folder_hash "${assets}")
    string(SUBSTRING "${folder_hash}" 0 8 folder_hash)
    file(GLOB_RECURSE pictures CONFIGURE_DEPENDS RELATIVE "${assets}" "${assets}/*.png")
    list(SORT pictures)
    set(rc "// The pictures of ${assets}, one resource each (cmake/windows_art.cmake).\n")
    set(picture_files "")
    foreach(picture IN LISTS pictures)
        # A quote or a backslash would end the name early in the resource script, and resource
        # names are compared in capitals, which only ASCII keeps the same on both sides.
        if(NOT picture MATCHES "^[A-Za-z0-9_./@+-]+$")
            message(FATAL_ERROR "${assets}/${picture}: a picture's path may only hold ASCII letters, "
                "digits and _ . / @ + - to be named as a Windows resource")
        endif()
        string(TOUPPER "${picture}" name)
        # Each entry after a statement of its own: a resource compiler joins the file's string
        # with the next entry's quoted name otherwise. The language is the neutral one, which
        # FindResource looks in whatever the user's language.
        string(APPEND rc "LANGUAGE 0, 0\n\"${name}\" RCDATA \"${assets}/${picture}\"\n")
        list(APPEND picture_files "${assets}/${picture}")
    endforeach()
    set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_art_${folder_hash}.rc")
    # Written only when the list changes, so that a configure run rebuilds nothing by itself.
    file(WRITE "${rc_file}.new" "${rc}")
    configure_file("${rc_file}.new" "${rc_file}" COPYONLY)
    target_sources(${target} PRIVATE "${rc_file}")
    # windres reads the pictures; a changed picture compiles the script again.
    set_source_files_properties("${rc_file}" TARGET_DIRECTORY ${target}
        PROPERTIES OBJECT_DEPENDS "${picture_files}")
endfunction()
