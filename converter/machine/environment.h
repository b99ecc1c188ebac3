// Everything the converter reaches of its machine: the PC, DOS, and the services over them.
#pragma once

#include <string>

#include "converter/machine/console.h"
#include "converter/machine/directory_lock.h"
#include "converter/machine/dos_routines.h"
#include "converter/machine/file_services.h"
#include "converter/machine/graphics.h"
#include "converter/machine/program_services.h"
#include "pc/dos/dos.h"
#include "pc/pc.h"

namespace queldar {

struct Environment {
    Environment(pc::Pc& pc_in, pc::dos::Dos& dos_in, ComspecSource comspec)
        : pc(pc_in),
          dos(dos_in),
          console(pc_in),
          graphics(pc_in),
          routines(pc_in, dos_in),
          files(pc_in, dos_in, console, std::move(comspec)),
          program(pc_in) {}
    // A COMSPEC known from the start.
    Environment(pc::Pc& pc_in, pc::dos::Dos& dos_in, std::string comspec)
        : Environment(pc_in, dos_in, [comspec] { return comspec; }) {}

    pc::Pc& pc;
    pc::dos::Dos& dos;
    Console console;
    Graphics graphics;
    DosRoutines routines;
    FileServices files;
    ProgramServices program;
    DirectoryLock directory_lock;  // the program directory, from the start-up on
};

}  // namespace queldar
