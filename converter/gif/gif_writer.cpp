#include "converter/gif/gif_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "converter/gif/code_stream_check.h"
#include "converter/gif/gif_header.h"
#include "converter/gif/work_drive_lock.h"
#include "converter/gif/work_files.h"
#include "converter/machine/environment.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/numbers.h"
#include "converter/machine/save_interruption.h"
#include "pc/dos/scoped.h"

namespace queldar {
namespace {

// A work file that cannot be made: its directory is missing, or it may not be written. The
// handle is closed on every way out.
pc::dos::ScopedHandle CreateWorkFile(Environment& env, const std::string& name) {
    int16_t handle = 0, error = 0;
    env.routines.CreateHandle(Terminated(name), 0, handle, error);
    if (error == pc::dos::kPathNotFound) RaiseError(kPathNotFound);
    if (error != 0) RaiseError(kPathFileAccessError);
    return {env.dos, static_cast<uint16_t>(handle)};
}

// A write that comes up short means the disk is full: the save stops there.
void WriteOrStop(Environment& env, const pc::dos::ScopedHandle& file, int32_t count,
                 const FarAddress& buffer) {
    int32_t written = 0;
    env.routines.WriteFarBlock(static_cast<int16_t>(file.handle()), count, buffer.segment,
                               buffer.offset, written);
    if (written != count) RaiseError(kDiskFull);
}

// A write that the file system reports only when the file is closed fails as a short one.
void CloseOrStop(pc::dos::ScopedHandle& file) {
    if (file.Close() != 0) RaiseError(kDiskFull);
}

void PutByte(Environment& env, const FarAddress& buffer, int index, uint8_t value) {
    env.pc.memory.WriteLinear(LinearOf(buffer) + static_cast<uint32_t>(index), value);
}

// PutByte for bytes 0 .. count - 1.
void PutBytes(Environment& env, const FarAddress& buffer, const uint8_t* bytes, int count) {
    if (count > 0)
        env.pc.memory.WriteLinearBlock(LinearOf(buffer), bytes, static_cast<size_t>(count));
}

void CapturePicture(Environment& env, const WorkPlaces& places, const FarAddress& buffer,
                    int16_t width, int16_t height) {
    pc::dos::ScopedHandle raw = CreateWorkFile(env, places.raw_file);
    std::vector<uint8_t> row(static_cast<size_t>(std::max<int16_t>(width, 0)));
    for (int y = 0; y < height; ++y) {
        env.graphics.ReadPixelRow(y, width, row.data());
        PutBytes(env, buffer, row.data(), width);
        WriteOrStop(env, raw, width, buffer);
    }
    CloseOrStop(raw);
}

// An encoder that did not end normally (killed, crashed, or a status other than 0 through
// the command processor) left no stream to trust: that is what an empty stream means too.
void RunEncoder(Environment& env, const WorkPlaces& places) {
    const StoredNameGuard stored_name(env, places.encoder);
    env.files.RunCommand("rename " + places.encoder + ".ovl " + places.encoder + ".exe");
    const int status = env.files.RunCommand(places.encoder);
    env.files.RunCommand("rename " + places.encoder + ".exe " + places.encoder + ".ovl");
    env.files.RunCommand("del " + places.raw_file);
    if (status != 0) RaiseError(kDiskFull);
}

uint32_t MeasureCodeStream(Environment& env) {
    int16_t result = 0;
    env.routines.FindFirst(Terminated(kCodeStreamFile), 0, result);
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

// Feeds the bytes just read into block_data to the stream check.
void CheckBlock(Environment& env, const FarAddress& block_data, int count, CodeStreamCheck& check) {
    std::array<uint8_t, kBlockDataBytes> bytes{};
    env.pc.memory.ReadBlock(static_cast<uint16_t>(block_data.segment),
                            static_cast<uint16_t>(block_data.offset), bytes.data(),
                            static_cast<uint16_t>(count));
    check.Take(bytes.data(), static_cast<size_t>(count));
}

// Builds the GIF work file around the code stream; a stream that does not end with its end
// code after the last pixel (an encoder cut short) fails as an empty one does.
void AssembleGif(Environment& env, const WorkPlaces& places, const FarAddress& palette,
                 const FarAddress& buffer, const int16_t (&sizes)[4], uint32_t stream_bytes) {
    const uint32_t full_blocks = stream_bytes / kBlockDataBytes;
    const auto rest = static_cast<int>(stream_bytes % kBlockDataBytes);
    CodeStreamCheck check(static_cast<uint64_t>(static_cast<uint16_t>(sizes[2])) *
                          static_cast<uint16_t>(sizes[3]));

    int16_t lzw_handle = 0, error = 0;
    env.routines.OpenHandle(Terminated(kCodeStreamFile), 2, 0, lzw_handle, error);
    if (error != 0) RaiseError(kFileNotFound);
    pc::dos::ScopedHandle lzw(env.dos, static_cast<uint16_t>(lzw_handle));

    const auto header = BuildGifHeader(
        ReadPalette(env, palette), static_cast<uint16_t>(sizes[0]), static_cast<uint16_t>(sizes[1]),
        static_cast<uint16_t>(sizes[2]), static_cast<uint16_t>(sizes[3]));
    for (int i = 0; i < kGifHeaderBytes; ++i) PutByte(env, buffer, i, header[i]);
    pc::dos::ScopedHandle gif = CreateWorkFile(env, places.gif_file);
    WriteOrStop(env, gif, kGifHeaderBytes, buffer);

    // The count byte stays in place for every full block: one 256-byte write each.
    const FarAddress block_data{buffer.segment, static_cast<int16_t>(buffer.offset + 1)};
    PutByte(env, buffer, 0, kBlockDataBytes);
    const auto lzw_number = static_cast<int16_t>(lzw.handle());
    for (uint32_t block = 0; block < full_blocks; ++block) {
        env.routines.ReadFarBlock(lzw_number, kBlockDataBytes, block_data.segment,
                                  block_data.offset);
        CheckBlock(env, block_data, kBlockDataBytes, check);
        WriteOrStop(env, gif, kBlockDataBytes + 1, buffer);
    }
    if (rest > 0) {
        env.routines.ReadFarBlock(lzw_number, rest, block_data.segment, block_data.offset);
        CheckBlock(env, block_data, rest, check);
    }
    lzw.Close();
    if (!check.Whole()) RaiseError(kDiskFull);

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
    // On the disk before the file takes the output name: a power cut never leaves that name
    // over an empty file.
    if (env.dos.Commit(gif.handle()) != 0) RaiseError(kDiskFull);
    CloseOrStop(gif);
}

// The finished GIF takes the output name in one rename, replacing an earlier output (or a
// link under its name) only now that the new one is whole. Afterwards the output must stand
// there and the work file be gone, or the user learns that the rename failed.
void PutInPlace(Environment& env, const WorkPlaces& places, const std::string& output_name) {
    const std::string output = places.drive_prefix + output_name;
    int16_t in_use = 0;
    env.routines.NameInUse(Terminated(output), in_use);
    if (in_use != 0) {
        int16_t error = 0;
        env.routines.ReplaceFile(Terminated(places.gif_file), Terminated(output), error);
        if (error != 0) RaiseError(kOutputNotRenamed);
    } else {
        // Quoted, the output name is one literal name to the command processor.
        env.files.RunCommand("rename " + places.gif_file + " \"" + output_name + "\"");
    }
    if (!Exists(env, output) || Exists(env, places.gif_file)) RaiseError(kOutputNotRenamed);
}

}  // namespace

void SaveViewAsGif(Environment& env, const std::string& output_name, const int16_t& palette_segment,
                   const int16_t& palette_offset, const int16_t& buffer_segment,
                   const int16_t& buffer_offset, const int16_t& screen_width,
                   const int16_t& screen_height, const int16_t& picture_width,
                   const int16_t& picture_height, const int16_t& disk_mode) {
    const SaveInterruption interruption;  // ends the save soon, and cleanly
    const WorkPlaces places = PlacesFor(disk_mode);
    const WorkDriveLock work_drive(env, places);
    const FarAddress palette{palette_segment, palette_offset};
    const FarAddress buffer{buffer_segment, buffer_offset};
    WorkFilesCleanup cleanup(env, places);
    env.dos.RecountUsedSpace();  // other programs may have filled the disk since the last save

    // A code stream left by an earlier run must never pass for this one.
    if (Exists(env, kCodeStreamFile)) env.files.DeleteFiles(kCodeStreamFile);

    CapturePicture(env, places, buffer, picture_width, picture_height);
    RunEncoder(env, places);
    const uint32_t stream_bytes = MeasureCodeStream(env);
    AssembleGif(env, places, palette, buffer,
                {screen_width, screen_height, picture_width, picture_height}, stream_bytes);

    env.files.RunCommand(std::string("del ") + kCodeStreamFile);
    PutInPlace(env, places, output_name);
    cleanup.Finished();
    SaveInterruption::StopIfNoted();  // the picture is saved; the program ends all the same
}

}  // namespace queldar
