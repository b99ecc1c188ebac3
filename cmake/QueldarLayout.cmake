# The two ways QUELDAR is laid out when installed.
#
# system, the default: GNUInstallDirs. The command users type in bin, the programs it runs
#   in libexec/queldar, the samples in share/queldar/samples; the converter copies them into
#   a program directory of the user's own before it starts (converter/home).
# program-directory: flat, as the PC's program disk (queldar, command.com, zandokh.ovl,
#   zandokd.ovl, SAMPLES); the converter runs in it. The presets, tools/run, tools/bench and
#   the tests ask for it.
set(QUELDAR_LAYOUT system CACHE STRING "Install layout: system or program-directory")
set_property(CACHE QUELDAR_LAYOUT PROPERTY STRINGS system program-directory)

if(QUELDAR_LAYOUT STREQUAL "program-directory")
    set(QUELDAR_PROGRAM_DESTINATION .)
    set(QUELDAR_MODULE_DESTINATION .)
    set(QUELDAR_SAMPLES_DESTINATION SAMPLES)
    # Empty: the display modules are looked up beside the converter.
    set(QUELDAR_MODULE_DIR "")
elseif(QUELDAR_LAYOUT STREQUAL "system")
    include(GNUInstallDirs)
    set(QUELDAR_PROGRAM_DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(QUELDAR_MODULE_DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/queldar)
    set(QUELDAR_SAMPLES_DESTINATION ${CMAKE_INSTALL_DATADIR}/queldar/samples)
    set(QUELDAR_MODULE_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/queldar)
else()
    message(FATAL_ERROR "QUELDAR_LAYOUT must be program-directory or system, not \"${QUELDAR_LAYOUT}\"")
endif()

# Where the installed programs and samples are, seen from the installed converter, so that an
# installed tree can be moved as a whole (a staging directory, a package's root).
file(RELATIVE_PATH QUELDAR_PROGRAMS_FROM_CONVERTER
    /${QUELDAR_PROGRAM_DESTINATION} /${QUELDAR_MODULE_DESTINATION})
file(RELATIVE_PATH QUELDAR_SAMPLES_FROM_CONVERTER
    /${QUELDAR_PROGRAM_DESTINATION} /${QUELDAR_SAMPLES_DESTINATION})
