#include "converter/cli/usage.h"

namespace queldar::cli {

const char* const kVersionText = "queldar " QUELDAR_VERSION "\n";

const char* const kProgramUsage =
    "Usage: queldar\n"
    "       queldar convert [options] FILE...\n"
    "       queldar --help | --version\n"
    "\n"
    "Turns black-and-white MacPaint pictures into GIF files.\n"
    "\n"
    "Without arguments, the interactive converter runs on its stand-in DOS PC, in the\n"
    "terminal (or with keys from standard input when that is not a terminal). It runs in\n"
    "its program directory, which holds command.com, zandokh.ovl, zandokd.ovl and the\n"
    "sample pictures; with the hard disk chosen, GIF files land in that directory. Installed\n"
    "system-wide, it makes a program directory of the user's own first: $QUELDAR_HOME, else\n"
    "$XDG_DATA_HOME/queldar (by default ~/.local/share/queldar).\n"
    "\n"
    "The PC's settings are environment variables:\n"
    "  PC_DRIVE_A .. PC_DRIVE_Z  the host directory behind a drive letter (C: is /)\n"
    "  PC_DRIVE_X_SIZE           bytes: drive X behaves as a disk of that capacity\n"
    "  PC_VIDEO                  vga (default), ega or mcga\n"
    "  PC_DISPLAY                terminal, scripted, none or window\n"
    "  PC_SCREENSHOT             a directory for a PNG of the screen at each key wait\n"
    "  PC_CONSOLE_FONTS          the console fonts (default /usr/share/consolefonts)\n"
    "  COMSPEC                   the command processor (default command.com beside queldar)\n"
    "\n"
    "queldar convert converts pictures from the shell, without any screen:\n"
    "  queldar convert --help\n"
    "\n"
    "See queldar(1).\n";

const char* const kConvertUsage =
    "Usage: queldar convert [options] FILE...\n"
    "\n"
    "Converts MacPaint pictures (bare or MacBinary; - is standard input) into the files\n"
    "the interactive converter saves, byte for byte, or into the whole page.\n"
    "\n"
    "  -v, --view V|X|E|E1..E9|M  the view to save (default V); E1..E9 is view E with\n"
    "                             that palette key pressed\n"
    "  -m, --memory-image         with --view M: the .bld and .plt pair instead of a GIF\n"
    "  -f, --full                 the whole page, 576 x 720, two colours\n"
    "      --png                  a PNG instead of a GIF: the view's picture alone in its\n"
    "                             colours, or with --full the page at one bit per pixel\n"
    "  -o, --output PATH          a directory for the outputs (default: beside each\n"
    "                             input); a file name for one input; - for standard output\n"
    "  -j, --jobs N               conversions at once (default: the processors)\n"
    "      --force                replace existing outputs\n"
    "  -q, --quiet                no progress line and no summary\n"
    "      --help                 this text\n"
    "\n"
    "Exit status: 0 when every picture was converted, 1 when any failed, 2 for a wrong\n"
    "command line.\n";

}  // namespace queldar::cli
