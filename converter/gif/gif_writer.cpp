#include "converter/gif/gif_writer.h"

#include <vector>

#include "converter/gif/gif_header.h"
#include "converter/machine/deferred_signals.h"
#include "converter/machine/environment.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/numbers.h"

namespace queldar {
namespace {

// The work files and commands of one disk mode.
struct WorkPlaces {
    std::string drive_prefix;  // where the raw, work and output files lie
    std::string encoder;       // the encoder's runnable name, without extension
    std::string raw_file;
    std::string gif_file;
};

WorkPlaces PlacesFor(int16_t disk_mode) {
    if (disk_mode == 1) return {"b:", "zandokd", "b:temp.raw", "b:temp.gif"};
    return {"", "zandokh", "temp.raw", "temp.gif"};
}

std::string Terminated(const std::string& name) {
    return name + '\0';
}

bool Exists(Environment& env, const std::string& name) {
    int16_t flag = 0;
    env.routines.FileExists(Terminated(name), flag);
    return flag != 0;
}

// A work file that cannot be made: its directory is missing, or it may not be written.
int16_t CreateWorkFile(Environment& env, const std::string& name) {
    int16_t handle = 0, error = 0;
    env.routines.CreateHandle(Terminated(name), 0, handle, error);
    if (error == pc::dos::kPathNotFound) RaiseError(kPathNotFound);
    if (error != 0) RaiseError(kPathFileAccessError);
    return handle;
}

// A write that comes up short means the disk is full: the save stops there.
void WriteOrStop(Environment& env, int16_t handle, int32_t count, const FarAddress& buffer) {
    int32_t written = 0;
    env.routines.WriteFarBlock(handle, count, buffer.segment, buffer.offset, written);
    if (written == count) return;
    env.routines.CloseHandle(handle);
    RaiseError(kDiskFull);
}

void PutByte(Environment& env, const FarAddress& buffer, int index, uint8_t value) {
    env.pc.memory.WriteLinear(LinearOf(buffer) + static_cast<uint32_t>(index), value);
}

void CapturePicture(Environment& env, const WorkPlaces& places, const FarAddress& buffer,
                    int16_t width, int16_t height) {
    const int16_t raw = CreateWorkFile(env, places.raw_file);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            PutByte(env, buffer, x, static_cast<uint8_t>(env.graphics.ReadPixel(x, y) & 0xFF));
        WriteOrStop(env, raw, width, buffer);
    }
    env.routines.CloseHandle(raw);
}

void RunEncoder(Environment& env, const WorkPlaces& places) {
    env.files.RunCommand("rename " + places.encoder + ".ovl " + places.encoder + ".exe");
    env.files.RunCommand(places.encoder);
    env.files.RunCommand("rename " + places.encoder + ".exe " + places.encoder + ".ovl");
    env.files.RunCommand("del " + places.raw_file);
}

uint32_t MeasureCodeStream(Environment& env) {
    int16_t result = 0;
    env.routines.FindFirst(Terminated("temp.lzw"), 0, result);
    if (result != 0) RaiseError(kFileNotFound);  // the encoder did not run
    int16_t low = 0, high = 0;
    env.routines.FoundFileSize(low, high);
    const uint32_t size = static_cast<uint16_t>(low) + 65536u * static_cast<uint16_t>(high);
    if (size == 0) RaiseError(kDiskFull);  // the encoder met a full disk
    return size;
}

std::array<uint8_t, 48> ReadPalette(Environment& env, const FarAddress& palette) {
    std::array<uint8_t, 48> levels{};
    for (int i = 0; i < 48; ++i)
        levels[i] = env.pc.memory.ReadLinear(LinearOf(palette) + static_cast<uint32_t>(i));
    return levels;
}

void AssembleGif(Environment& env, const WorkPlaces& places, const FarAddress& palette,
                 const FarAddress& buffer, const int16_t (&sizes)[4], uint32_t stream_bytes) {
    const uint32_t full_blocks = stream_bytes / kBlockDataBytes;
    const auto rest = static_cast<int>(stream_bytes % kBlockDataBytes);

    int16_t lzw = 0, error = 0;
    env.routines.OpenHandle(Terminated("temp.lzw"), 2, 0, lzw, error);
    if (error != 0) RaiseError(kFileNotFound);

    const auto header = BuildGifHeader(
        ReadPalette(env, palette), static_cast<uint16_t>(sizes[0]), static_cast<uint16_t>(sizes[1]),
        static_cast<uint16_t>(sizes[2]), static_cast<uint16_t>(sizes[3]));
    for (int i = 0; i < kGifHeaderBytes; ++i) PutByte(env, buffer, i, header[i]);
    const int16_t gif = CreateWorkFile(env, places.gif_file);
    WriteOrStop(env, gif, kGifHeaderBytes, buffer);

    // The count byte stays in place for every full block: one 256-byte write each.
    const FarAddress block_data{buffer.segment, static_cast<int16_t>(buffer.offset + 1)};
    PutByte(env, buffer, 0, kBlockDataBytes);
    for (uint32_t block = 0; block < full_blocks; ++block) {
        env.routines.ReadFarBlock(lzw, kBlockDataBytes, block_data.segment, block_data.offset);
        WriteOrStop(env, gif, kBlockDataBytes + 1, buffer);
    }
    if (rest > 0) env.routines.ReadFarBlock(lzw, rest, block_data.segment, block_data.offset);
    env.routines.CloseHandle(lzw);

    // The last short block, the block terminator, the trailer and two zero bytes.
    int tail = 0;
    if (rest > 0) {
        PutByte(env, buffer, 0, static_cast<uint8_t>(rest));
        tail = rest + 1;
    }
    PutByte(env, buffer, tail, 0x00);
    PutByte(env, buffer, tail + 1, 0x3B);
    PutByte(env, buffer, tail + 2, 0x00);
    PutByte(env, buffer, tail + 3, 0x00);
    WriteOrStop(env, gif, tail + 4, buffer);
    env.routines.CloseHandle(gif);
}

}  // namespace

void SaveViewAsGif(Environment& env, const std::string& output_name, const int16_t& palette_segment,
                   const int16_t& palette_offset, const int16_t& buffer_segment,
                   const int16_t& buffer_offset, const int16_t& screen_width,
                   const int16_t& screen_height, const int16_t& picture_width,
                   const int16_t& picture_height, const int16_t& disk_mode) {
    const DeferredSignals hold_signals;  // the encoder's stored name is always restored
    const WorkPlaces places = PlacesFor(disk_mode);
    const FarAddress palette{palette_segment, palette_offset};
    const FarAddress buffer{buffer_segment, buffer_offset};

    const std::string output = places.drive_prefix + output_name;
    if (Exists(env, output)) env.files.DeleteFiles(output);
    // A code stream left by an earlier run must never pass for this one.
    if (Exists(env, "temp.lzw")) env.files.DeleteFiles("temp.lzw");

    CapturePicture(env, places, buffer, picture_width, picture_height);
    RunEncoder(env, places);
    const uint32_t stream_bytes = MeasureCodeStream(env);
    AssembleGif(env, places, palette, buffer,
                {screen_width, screen_height, picture_width, picture_height}, stream_bytes);

    env.files.RunCommand("del temp.lzw");
    // Quoted, the output name is one literal name to the command processor.
    env.files.RunCommand("rename " + places.gif_file + " \"" + output_name + "\"");
}

}  // namespace queldar
