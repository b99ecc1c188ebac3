// The whole converter on a headless PC: a program directory of its own as drive C's current
// directory, keys from a list, and the screen, beeps and files open to the test. A test can
// stop the program after any start-up step or at any flow point.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/flow/main_flow.h"
#include "converter/machine/environment.h"
#include "pc/dos/dos.h"
#include "pc/pc.h"
#include "support/headless/headless_display.h"
#include "support/temp_dir.h"

namespace test_support {

struct Stopped {};

class StoppingObserver : public queldar::FlowObserver {
public:
    std::optional<int> stop_after_step;
    std::optional<queldar::FlowPoint> stop_at;
    int stop_at_visit = 1;  // stop at the n-th arrival at stop_at
    std::vector<queldar::FlowPoint> visited;

    void AfterStartUpStep(int step) override {
        if (stop_after_step && *stop_after_step == step) throw Stopped{};
    }
    void AtFlowPoint(queldar::FlowPoint point) override {
        visited.push_back(point);
        if (stop_at && *stop_at == point && --stop_at_visit == 0) throw Stopped{};
    }
};

enum class RunEnd { Ended, Stopped, KeysRanOut };

inline const char* kEnter = "\r";
inline const char* kEsc = "\x1b";
inline std::string FunctionKey(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

// Keys typed as a line: one key per character, then Enter.
inline std::vector<std::string> Typed(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.emplace_back(kEnter);
    return keys;
}

class HeadlessPc {
public:
    // Drive C is the program directory (its root), unless drives are given.
    explicit HeadlessPc(pc::CardKind card = pc::CardKind::Vga) : pc_(card) {
        auto display = std::make_unique<pc::HeadlessDisplay>(&pc_);
        display_ = display.get();
        pc_.display = std::move(display);
        drives_['C'] = {program_dir_.str(), std::nullopt, true};
    }

    TempDir& program_dir() { return program_dir_; }
    std::map<char, pc::dos::DriveMapping>& drives() { return drives_; }
    void SetWorkingDirectory(const std::string& host) { working_directory_ = host; }
    StoppingObserver& observer() { return observer_; }
    pc::Pc& pc() { return pc_; }
    pc::HeadlessDisplay& display() { return *display_; }
    queldar::Environment& env() {
        Boot();
        return *env_;
    }
    queldar::MainFlow& flow() {
        Boot();
        return *flow_;
    }

    void Keys(const std::vector<std::string>& keys) { display_->AddKeys(keys); }
    void Key(const std::string& key) { display_->AddKeys({key}); }

    // Program files a real program directory holds (the encoders and command processor).
    void InstallProgramFiles(const std::filesystem::path& where) {
        namespace fs = std::filesystem;
        const std::pair<const char*, const char*> files[] = {{"QUELDAR_ZANDOKH", "zandokh.ovl"},
                                                             {"QUELDAR_ZANDOKD", "zandokd.ovl"},
                                                             {"QUELDAR_COMMAND", "command.com"}};
        for (const auto& [variable, name] : files) {
            const std::string built = BuiltProgram(variable);
            if (built.empty()) throw std::runtime_error(std::string(variable) + " is not set");
            fs::copy_file(built, where / name, fs::copy_options::overwrite_existing);
        }
    }

    RunEnd Run() {
        Boot();
        try {
            exit_status_ = flow_->Run();
            pc_.FinishDisplay();
            return RunEnd::Ended;
        } catch (const Stopped&) {
            return RunEnd::Stopped;
        } catch (const pc::EndOfInput&) {
            return RunEnd::KeysRanOut;
        }
    }
    int exit_status() const { return exit_status_; }

    std::string Row(int row) const { return pc::ScreenRow(pc_, row); }
    // The row without trailing blanks.
    std::string Text(int row) const {
        std::string text = Row(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int Colour(int row, int column) const { return pc::CellColour(pc_, row, column); }
    // The row holds exactly `text`, centred as PrintCentred puts it, in `colour`.
    bool Centred(int row, const std::string& text, int colour = -1) const {
        const int column = 39 - static_cast<int>(text.size()) / 2;
        const std::string expected = std::string(static_cast<size_t>(column - 1), ' ') + text;
        if (Text(row) != expected) return false;
        return colour < 0 || (Colour(row, column) == colour &&
                              Colour(row, column + static_cast<int>(text.size()) - 1) == colour);
    }
    int beeps() const { return pc_.beeps_total; }
    // The first column (1-based) of `text` on the row, 0 when absent.
    int ColumnOf(int row, const std::string& text) const {
        const size_t at = Row(row).find(text);
        return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }

private:
    void Boot() {
        if (env_) return;
        std::string problem;
        dos_ = std::make_unique<pc::dos::Dos>(
            drives_, working_directory_.empty() ? program_dir_.str() : working_directory_, problem);
        if (!problem.empty()) throw std::runtime_error(problem);
        const std::string comspec = (program_dir_ / "command.com").string();
        env_ = std::make_unique<queldar::Environment>(pc_, *dos_, comspec);
        flow_ = std::make_unique<queldar::MainFlow>(*env_, observer_);
    }

    TempDir program_dir_;
    pc::Pc pc_;
    pc::HeadlessDisplay* display_ = nullptr;
    std::map<char, pc::dos::DriveMapping> drives_;
    std::string working_directory_;
    StoppingObserver observer_;
    std::unique_ptr<pc::dos::Dos> dos_;
    std::unique_ptr<queldar::Environment> env_;
    std::unique_ptr<queldar::MainFlow> flow_;
    int exit_status_ = -1;
};

}  // namespace test_support
