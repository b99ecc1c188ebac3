#include "converter/cli/batch.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

#include "converter/cli/container_conversion.h"
#include "converter/cli/input_file.h"
#include "converter/cli/interrupt_cleanup.h"
#include "converter/cli/opened_input.h"
#include "converter/cli/output_file.h"
#include "converter/cli/reporter.h"
#include "converter/containers/sniff.h"

namespace queldar::cli {
namespace {

constexpr int kLargestBuffer = 1 << 21;  // above a page's pixels, one byte each

// Two inputs must never share an output: the later one fails, whatever the order of work.
std::vector<std::string> SharedOutputs(const std::vector<std::string>& inputs,
                                       const std::vector<PlannedOutputs>& plans) {
    std::vector<std::string> problems(plans.size());
    std::map<std::string, size_t> first_user;
    for (size_t i = 0; i < plans.size(); ++i) {
        for (const std::string& path : plans[i].paths) {
            const auto [at, fresh] = first_user.emplace(path, i);
            if (!fresh && at->second != i && problems[i].empty())
                problems[i] =
                    "has the same output " + path + " as " + InputName(inputs[at->second]);
        }
    }
    return problems;
}

bool WriteOutputs(const ConvertOptions& options, const PlannedOutputs& plan,
                  const ConvertedPicture& picture, Reporter& reporter) {
    if (plan.to_standard_output) {
        const std::string problem = WriteAll(STDOUT_FILENO, picture.outputs.front().bytes);
        if (!problem.empty()) reporter.Problem("standard output", problem);
        return problem.empty();
    }
    std::vector<std::unique_ptr<PendingOutput>> pending;
    for (size_t i = 0; i < plan.paths.size(); ++i) {
        pending.push_back(std::make_unique<PendingOutput>(plan.paths[i]));
        if (const std::string problem = pending.back()->Write(picture.outputs[i].bytes);
            !problem.empty()) {
            reporter.Problem(plan.paths[i], problem);
            return false;
        }
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        if (const std::string problem = pending[i]->Publish(options.force); !problem.empty()) {
            reporter.Problem(plan.paths[i], problem);
            // The pair is whole or absent: what this run has just made goes again.
            if (!options.force)
                for (size_t j = 0; j < i; ++j) unlink(plan.paths[j].c_str());
            return false;
        }
    }
    return true;
}

bool ConvertBareFile(const ConvertOptions& options, const std::string& input,
                     const PlannedOutputs& plan, PictureCoders& coders, Reporter& reporter) {
    if (!options.force) {
        for (const std::string& path : plan.paths) {
            if (NameTaken(path)) {
                reporter.Problem(path, "exists (use --force)");
                return false;
            }
        }
    }
    InputBytes bytes;
    if (const std::string problem = ReadInput(input, bytes); !problem.empty()) {
        reporter.Problem(InputName(input), problem);
        return false;
    }
    ConvertedPicture picture;
    try {
        picture = ConvertPicture(bytes.bytes, bytes.size, options.request, coders);
    } catch (const std::exception& failure) {
        reporter.Problem(InputName(input), failure.what());
        return false;
    }
    for (const std::string& warning : picture.warnings) reporter.Warning(InputName(input), warning);
    return WriteOutputs(options, plan, picture, reporter);
}

// One input: a file goes through the container readers, standard input and bare files as
// before. Each input is counted once, a container of many files by its pictures.
void ConvertOne(const ConvertOptions& options, const std::string& input, const PlannedOutputs& plan,
                PictureCoders& coders, Reporter& reporter) {
    if (input != "-") {
        OpenedInput opened;
        if (const std::string problem = OpenInput(input, opened, options.request.non_pictures);
            !problem.empty()) {
            reporter.Problem(InputName(input), problem);
            reporter.FileDone(false);
            return;
        }
        if (opened.opened.many_files) {
            ConvertContainer(options, input, opened, coders, reporter);
            return;
        }
        // A MacBinary picture is read as the picture layer reads one, with its mends of a
        // damaged header; other wrappers are opened here.
        const bool macbinary_picture =
            opened.opened.kind == containers::FormatName(containers::Format::MacBinary);
        if (opened.opened.container && !macbinary_picture) {
            bool taken = false;
            if (!options.force)
                for (const std::string& path : plan.paths)
                    if (!taken && NameTaken(path)) {
                        reporter.Problem(path, "exists (use --force)");
                        taken = true;
                    }
            reporter.FileDone(
                !taken && ConvertWrappedPicture(options, input, opened, plan, coders, reporter));
            return;
        }
        if (macbinary_picture && !plan.to_standard_output) {
            const bool converted = ConvertBareFile(options, input, plan, coders, reporter);
            if (converted && !opened.opened.files.empty())
                GiveModificationTime(plan.paths, opened.opened.files.front().member);
            reporter.FileDone(converted);
            return;
        }
    }
    reporter.FileDone(ConvertBareFile(options, input, plan, coders, reporter));
}

// The processors to spread `total` pictures over; asking costs a read of sysfs, which a single
// picture does without.
int Processors(int total) {
    if (total <= 1) return 1;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The coders of `jobs` workers, one each. They are never destroyed: the process ends soon after
// the batch, and unmapping their tables one by one just before it would cost a single
// conversion about 3 % of its time.
std::vector<std::unique_ptr<PictureCoders>>& CodersFor(int jobs) {
    static auto* kept = new std::vector<std::unique_ptr<PictureCoders>>();
    while (static_cast<int>(kept->size()) < jobs)
        kept->push_back(std::make_unique<PictureCoders>());
    return *kept;
}

}  // namespace

int RunBatch(const ConvertOptions& options, const std::vector<PlannedOutputs>& plans) {
    InstallInterruptCleanup();
    // Every picture's buffers come from the heap again and again: mapping and unmapping them
    // each time would have the workers queue for the address space.
    mallopt(M_MMAP_THRESHOLD, kLargestBuffer);
    mallopt(M_TRIM_THRESHOLD, 4 * kLargestBuffer);
    const int total = static_cast<int>(options.inputs.size());
    const bool progress = total > 1 && !options.quiet && isatty(STDERR_FILENO);
    Reporter reporter(total, progress);
    const std::vector<std::string> shared = SharedOutputs(options.inputs, plans);

    const int jobs = std::min(options.jobs > 0 ? options.jobs : Processors(total), total);
    std::vector<std::unique_ptr<PictureCoders>>& coders_of = CodersFor(jobs);
    std::atomic<int> next{0};
    std::atomic<int> running{jobs};
    std::mutex done_mutex;
    std::condition_variable all_done;
    auto work = [&](int worker) {
        PictureCoders& coders = *coders_of[worker];
        for (int i = next++; i < total; i = next++) {
            if (!shared[i].empty()) {
                reporter.Problem(InputName(options.inputs[i]), shared[i]);
                reporter.FileDone(false);
            } else {
                ConvertOne(options, options.inputs[i], plans[i], coders, reporter);
            }
        }
        if (--running == 0) {
            const std::lock_guard lock(done_mutex);
            all_done.notify_all();
        }
    };
    // One job without a progress line runs in this thread. Otherwise the workers never take
    // the interruption signals: this thread does, and creates no files.
    std::vector<std::thread> workers;
    if (jobs == 1 && !progress) {
        work(0);
    } else {
        {
            const InterruptsHeldBack held_back;
            for (int j = 0; j < jobs; ++j) workers.emplace_back(work, j);
        }
        if (progress) {
            std::unique_lock lock(done_mutex);
            while (!all_done.wait_for(lock, std::chrono::milliseconds(100),
                                      [&] { return running.load() == 0; })) {
                lock.unlock();
                reporter.Tick();
                lock.lock();
            }
        }
    }
    for (std::thread& worker : workers) worker.join();
    reporter.Finish((total > 1 || reporter.many()) && !options.quiet);
    return reporter.failed() > 0 ? 1 : 0;
}

}  // namespace queldar::cli
