# Each library sees its own headers and those of what it links, and nothing else: its headers
# are exposed through an include root of its own in the build tree, which holds links to them
# and nothing more. An include of a header from a layer above (or beside) does not compile,
# while the include strings stay what they are ("converter/picture/packbits.h").
#
# queldar_expose(TARGET [FOLDERS folder...] [HEADERS header...]): source folders exposed
# whole, or single headers where a folder holds the files of more than one library; paths are
# relative to the source tree.
function(queldar_expose target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;HEADERS")
    set(root ${PROJECT_BINARY_DIR}/interfaces/${target})
    set(exposed ${arg_FOLDERS} ${arg_HEADERS})
    foreach(path IN LISTS exposed)
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
            message(FATAL_ERROR "${target} exposes ${path}, which is not in the source tree")
        endif()
    endforeach()
    # Made afresh when what the library exposes changes, so that nothing it no longer exposes
    # stays there (removing the root removes the links, never what they point to); left alone
    # otherwise, so that configuring again while programs compile against the tree takes no
    # header away from them for a moment.
    set(manifest ${root}.exposed)
    set(wanted "${PROJECT_SOURCE_DIR}\n${exposed}")
    set(had "")
    if(EXISTS ${manifest})
        file(READ ${manifest} had)
    endif()
    set(whole TRUE)
    foreach(path IN LISTS exposed)
        if(NOT EXISTS ${root}/${path})
            set(whole FALSE)
        endif()
    endforeach()
    if(NOT had STREQUAL wanted OR NOT whole)
        file(REMOVE_RECURSE ${root})
        foreach(path IN LISTS exposed)
            get_filename_component(parent ${root}/${path} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
        endforeach()
        file(WRITE ${manifest} "${wanted}")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
