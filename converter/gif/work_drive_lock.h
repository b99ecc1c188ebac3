// The data disk that holds a save's work files (drive B for two floppies) is one converter's for
// the length of its save: converters in two program directories may share one data disk, and
// would otherwise write into each other's temp.raw and temp.gif. A converter that finds the
// disk in use waits for the other's save to end, which takes moments; after 10 s it says that
// the disk is in use. (In hard-disk mode the work files lie in the program directory, which is
// the converter's for its whole run.)
#pragma once

#include "converter/gif/work_files.h"
#include "converter/machine/directory_lock.h"

namespace queldar {

struct Environment;

class WorkDriveLock {
public:
    // Raises the data-disk-in-use error when the wait ends without the disk.
    WorkDriveLock(Environment& env, const WorkPlaces& places);

private:
    DirectoryLock lock_;
};

}  // namespace queldar
