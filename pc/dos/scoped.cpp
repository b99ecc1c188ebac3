#include "pc/dos/scoped.h"

#include "pc/errors.h"

namespace pc::dos {

ScopedHandle::~ScopedHandle() {
    // A destructor must not throw: a critical error on closing leaves nothing more to undo.
    try {
        Close();
    } catch (const NumberedError&) {
    }
}

uint16_t ScopedHandle::Close() {
    if (!open_) return kOk;
    open_ = false;
    return dos_.Close(handle_);
}

ScopedSearchRecord::ScopedSearchRecord(Dos& dos)
    : dos_(dos), kept_(dos.disk_transfer_area()), record_(&own_) {
    dos_.set_disk_transfer_area(record_);
}

ScopedSearchRecord::ScopedSearchRecord(Dos& dos, FindRecord& record)
    : dos_(dos), kept_(dos.disk_transfer_area()), record_(&record) {
    dos_.set_disk_transfer_area(record_);
}

ScopedSearchRecord::~ScopedSearchRecord() {
    dos_.set_disk_transfer_area(kept_);
}

}  // namespace pc::dos
