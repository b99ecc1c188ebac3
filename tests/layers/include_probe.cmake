# One check of the layers: compiles a file that includes HEADER with the include directories
# of LIBRARY (one to a line in INCLUDES) and expects the include to be refused (the header is
# not found) or taken (the file compiles).
#   cmake -DCOMPILER=... -DINCLUDES=... -DLIBRARY=... -DHEADER=... -DEXPECT=refused|taken
#         -DWORK=... -P include_probe.cmake
file(STRINGS ${INCLUDES} directories)
set(flags)
foreach(directory IN LISTS directories)
    list(APPEND flags -I${directory})
endforeach()
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${LIBRARY}_${HEADER}" probe_name)
set(probe ${WORK}/${probe_name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)

if(EXPECT STREQUAL "refused")
    if(status EQUAL 0)
        message(FATAL_ERROR "${LIBRARY} can include ${HEADER}, which is above it or beside it")
    endif()
    # Refused for the right reason: the header is not there to be found.
    string(REGEX MATCH "${HEADER}[^\n]*(No such file or directory|file not found)" missing
        "${errors}")
    if(NOT missing)
        message(FATAL_ERROR "${HEADER} in ${LIBRARY} failed otherwise than as missing:\n${errors}")
    endif()
elseif(EXPECT STREQUAL "taken")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${LIBRARY} cannot include ${HEADER}:\n${errors}")
    endif()
else()
    message(FATAL_ERROR "EXPECT must be refused or taken, not \"${EXPECT}\"")
endif()
