// What one file given to the page holds: the pictures in it, and the files in it that are no
// picture, each with its path inside the file and what is known of it. A file is read here as
// a bare or MacBinary picture; zip, tar and gzip files the page unpacks itself and hands their
// members here one by one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace queldar::web {

enum class FoundKind { Picture, NotAPicture };

struct FoundFile {
    FoundKind kind = FoundKind::Picture;
    std::string path;                    // inside the given file; its own name for a bare file
    std::vector<uint8_t> mac_name;       // in Mac OS Roman, where a header records one
    std::vector<uint8_t> type, creator;  // four bytes each, where recorded
    std::vector<uint8_t> bytes;          // a picture's file as the loader reads it
    size_t size_bytes = 0;               // of the file found, picture or not
    std::vector<std::string> warnings;   // each a mend or a damage, in a sentence
    std::string reason;                  // why it is no picture
};

std::vector<FoundFile> ReadDroppedFile(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace queldar::web
