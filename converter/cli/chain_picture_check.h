// The picture check of the picture layer as the chain of container readers asks it, apart from
// the opening of host files and libarchive, so that the page's build uses it too.
#pragma once

#include <cstdint>
#include <span>

#include "converter/containers/chain.h"
#include "converter/picture/picture_reading.h"

namespace queldar::cli {

// The picture check of the picture layer, as the chain asks it: a data fork, and whether its
// container recorded the type PNTG.
containers::PictureCheck ChainPictureCheck(NonPictures non_pictures);

// The bytes of a data fork that the picture reading looks at.
std::span<const uint8_t> ReadingBytes(std::span<const uint8_t> data_fork);

}  // namespace queldar::cli
