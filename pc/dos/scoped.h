// Scoped DOS resources: a file handle closed when it goes out of scope, and a search record
// that serves as the disk transfer area for as long as it lives. Both let go also while an
// error unwinds, so no handle is left open and no search writes into a record that is gone.
#pragma once

#include <cstdint>

#include "pc/dos/dos.h"

namespace pc::dos {

class ScopedHandle {
public:
    ScopedHandle(Dos& dos, uint16_t handle) : dos_(dos), handle_(handle) {}
    ~ScopedHandle();
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    uint16_t handle() const { return handle_; }
    bool open() const { return open_; }
    // Closes it early, with Dos::Close's result; closing again does nothing.
    uint16_t Close();

private:
    Dos& dos_;
    uint16_t handle_;
    bool open_ = true;
};

class ScopedSearchRecord {
public:
    explicit ScopedSearchRecord(Dos& dos);
    // The transfer area is `record`, which outlives the search (a caller that reads it later).
    ScopedSearchRecord(Dos& dos, FindRecord& record);
    ~ScopedSearchRecord();
    ScopedSearchRecord(const ScopedSearchRecord&) = delete;
    ScopedSearchRecord& operator=(const ScopedSearchRecord&) = delete;

    FindRecord& record() { return *record_; }

private:
    Dos& dos_;
    FindRecord* kept_;
    FindRecord own_;
    FindRecord* record_;
};

}  // namespace pc::dos
