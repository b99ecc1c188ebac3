#include "pc/display/terminal/terminal_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "pc/display/shared/screen_text.h"
#include "pc/display/terminal/picture_canvas.h"
#include "pc/errors.h"
#include "pc/frame.h"
#include "pc/keyboard.h"

namespace pc {
namespace {

constexpr int kNeededColumns = Frame::kColumns;
constexpr int kNeededRows = Frame::kRows;
constexpr int kResizeWaitMs = 300;
constexpr int kProbeTimeoutMs = 300;
constexpr int kBreakStatus = 130;  // 128 + SIGINT, as a shell reports Ctrl-C
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kDeleteKittyImages = "\x1b_Ga=d,q=2\x1b\\";

bool EnvironmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(std::string& problem) {
    std::unique_ptr<TerminalSession> session = TerminalSession::Open(problem);
    if (!session) return nullptr;
    return std::make_unique<TerminalDisplay>(std::move(session));
}

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalSession> session)
    : session_(std::move(session)) {
    ClearTerminal();
    session_->Write(out_.Take());
}

TerminalDisplay::~TerminalDisplay() {
    EndSession(Leave::BelowScreen);
}

void TerminalDisplay::Present(const Frame& frame) {
    // A signal noted during a command takes effect at the next key read, never in the middle
    // of a save.
    if (session_->restored()) return;
    frame_ = &frame;
    cursor_ = frame.cursor;
    Show(frame);
}

void TerminalDisplay::Finish(const Frame& frame) {
    if (session_->restored()) return;
    frame_ = nullptr;
    cursor_ = frame.cursor;
    MeasureTerminal();
    if (!size_enough_) {
        EndSession(Leave::BelowScreen);
        return;
    }
    if (!frame.graphics()) {
        Show(frame);
        EndSession(Leave::AtPcCursor);
        return;
    }
    // The picture goes; the program's last text rows stay, with the shell's prompt below.
    SoundBeeps(frame);
    ClearTerminal();
    text_.Invalidate();
    text_shown_ = TextGridOf(frame);
    text_.Render(text_shown_, out_);
    shown_ = Shown::Text;
    EndSession(Leave::BelowScreen);
}

void TerminalDisplay::SoundBeeps(const Frame& frame) {
    if (frame.beeps > 0) out_.Append(std::string(frame.beeps, '\a'));
}

void TerminalDisplay::Show(const Frame& frame) {
    SoundBeeps(frame);
    MeasureTerminal();
    if (!size_enough_) {
        ShowSizeMessage();
    } else if (frame.graphics()) {
        ShowPicture(frame);
    } else {
        ShowText(frame);
    }
    session_->Write(out_.Take());
}

void TerminalDisplay::ShowText(const Frame& frame) {
    if (shown_ != Shown::Text) {
        ClearTerminal();
        text_.Invalidate();
    }
    text_shown_ = TextGridOf(frame);
    text_.Render(text_shown_, out_);
    shown_ = Shown::Text;
    // The cursor shows only while a line is typed, where the next character goes.
    if (!frame.cursor.visible) {
        out_.Append(kHideCursor);
        return;
    }
    out_.MoveTo(std::clamp(frame.cursor.row, 1, kNeededRows),
                std::clamp(frame.cursor.column, 1, kNeededColumns));
    out_.Append(kShowCursor);
}

void TerminalDisplay::ShowPicture(const Frame& frame) {
    if (!pictures_) {
        std::string problem;
        pictures_ = LoadPictureEncoder(problem);
        if (!pictures_) {
            EndSession(Leave::BelowScreen);
            throw std::runtime_error("the terminal cannot show pictures: " + problem);
        }
    }
    const GraphicsProtocol protocol = Protocol();
    // Symbols have no pixels to match: they take the 4:3 box.
    const PictureBox box = protocol == GraphicsProtocol::Symbols ? LargestPictureBox(size_)
                                                                 : PictureBoxFor(frame, size_);
    const bool same_place =
        shown_ == Shown::Picture && picture_mode_ == frame.mode && picture_box_ == box;
    if (same_place && picture_colours_ == frame.colour_generation &&
        picture_contents_ == frame.picture_generation)
        return;
    // Within one mode a new picture simply covers the old one, which keeps a palette change
    // in the EGA view from flickering.
    if (!same_place) ClearTerminal();
    if (protocol == GraphicsProtocol::Kitty) out_.Append(kDeleteKittyImages);
    out_.Append(kHideCursor);
    out_.Append(pictures_->Encode(frame, box, size_, protocol));
    out_.Forget();
    for (const OverlayCell& cell : TextOverPicture(frame, box)) {
        out_.MoveTo(cell.row, cell.column);
        out_.SetAttribute(cell.attribute & 0x0F);
        out_.PutCell(Cp437AsUtf8(cell.character));
    }
    shown_ = Shown::Picture;
    picture_mode_ = frame.mode;
    picture_box_ = box;
    picture_colours_ = frame.colour_generation;
    picture_contents_ = frame.picture_generation;
}

void TerminalDisplay::ShowSizeMessage() {
    if (shown_ == Shown::SizeMessage && message_size_.columns == size_.columns &&
        message_size_.rows == size_.rows)
        return;
    ClearTerminal();
    out_.Append(kHideCursor);
    out_.Append("\x1b[0;97;40mQUELDAR needs a terminal of " + std::to_string(kNeededColumns) +
                " x " + std::to_string(kNeededRows) + " characters.\r\nThis one has " +
                std::to_string(size_.columns) + " x " + std::to_string(size_.rows) +
                ": please make it larger.");
    out_.Forget();
    shown_ = Shown::SizeMessage;
    message_size_ = size_;
}

void TerminalDisplay::ClearTerminal() {
    if (protocol_ == GraphicsProtocol::Kitty) out_.Append(kDeleteKittyImages);
    // Erased on black, as the PC's screen is, where the terminal erases in the colour set.
    out_.Append("\x1b[0;40m\x1b[H\x1b[2J");
    out_.Forget();
}

void TerminalDisplay::MeasureTerminal() {
    size_ = session_->Size();
    size_enough_ = size_.columns >= kNeededColumns && size_.rows >= kNeededRows;
    if (size_enough_ || resize_asked_) return;
    // Most terminals open at 80 x 24: ask once for the row we need, then wait a moment for
    // the window to follow.
    resize_asked_ = true;
    session_->Write(out_.Take());
    session_->Write("\x1b[8;" + std::to_string(std::max(size_.rows, kNeededRows)) + ";" +
                    std::to_string(std::max(size_.columns, kNeededColumns)) + "t");
    pollfd watched = {session_->signal_fd(), POLLIN, 0};
    if (poll(&watched, 1, kResizeWaitMs) <= 0) return;
    session_->DrainSignals();
    // A terminating signal stays noted for the read loop; only the size is looked at here.
    if (!session_->TakeWindowChange()) return;
    size_ = session_->Size();
    size_enough_ = size_.columns >= kNeededColumns && size_.rows >= kNeededRows;
}

GraphicsProtocol TerminalDisplay::Protocol() {
    if (protocol_) return *protocol_;
    // A multiplexer passes no pictures through reliably: block symbols there, always.
    if (EnvironmentHas("TMUX") || EnvironmentHas("STY")) {
        protocol_ = GraphicsProtocol::Symbols;
        return *protocol_;
    }
    const char* term = std::getenv("TERM");
    const std::string_view term_name = term ? term : "";
    ProbeOutcome probe;
    if (term_name != "dumb" && term_name != "linux") {
        session_->Write(out_.Take());
        probe = ProbeTerminalGraphics(*session_, keys_, kProbeTimeoutMs);
    }
    if (probe.kitty || pictures_->EnvironmentSays(GraphicsProtocol::Kitty)) {
        protocol_ = GraphicsProtocol::Kitty;
    } else if (pictures_->EnvironmentSays(GraphicsProtocol::Iterm2)) {
        protocol_ = GraphicsProtocol::Iterm2;
    } else if (probe.sixel || pictures_->EnvironmentSays(GraphicsProtocol::Sixel)) {
        protocol_ = GraphicsProtocol::Sixel;
    } else {
        protocol_ = GraphicsProtocol::Symbols;
    }
    return *protocol_;
}

void TerminalDisplay::ReadKeys(KeySink& keys) {
    if (session_->restored()) throw EndOfInput();
    for (;;) {
        // Keys decoded earlier (typed while the terminal was being asked about pictures)
        // come first.
        if (DeliverKeys(keys)) return;
        if (const int signal_number = session_->PendingTermination(); signal_number != 0)
            Break(128 + signal_number);
        if (session_->TakeStopRequest()) Suspend();
        // Continued after a stop unseen (SIGSTOP): the shell had the terminal meanwhile.
        if (session_->TakeContinued()) {
            session_->Resume();
            Redraw();
        }
        // Terminals reflow or cut their contents on a resize: draw everything afresh.
        if (session_->TakeWindowChange()) Redraw();
        pollfd watched[2] = {{session_->input_fd(), POLLIN, 0}, {session_->signal_fd(), POLLIN, 0}};
        const int timeout_ms = keys_.waiting() ? KeyDecoder::kEscapeSilenceMs : -1;
        const int ready = poll(watched, 2, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            EndSession(Leave::BelowScreen);
            throw EndOfInput();
        }
        if (ready == 0) keys_.Timeout();
        if (watched[1].revents & POLLIN) session_->DrainSignals();
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t buffer[256];
            const ssize_t n = read(session_->input_fd(), buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {  // the terminal is gone
                EndSession(Leave::BelowScreen);
                throw EndOfInput();
            }
            for (ssize_t i = 0; i < n; ++i) keys_.Add(buffer[i]);
        }
    }
}

int TerminalDisplay::KeysDescriptor() const {
    return session_->restored() ? -1 : session_->input_fd();
}

bool TerminalDisplay::BreakTyped() {
    if (session_->restored()) return false;
    pollfd watched = {session_->input_fd(), POLLIN, 0};
    while (poll(&watched, 1, 0) > 0) {
        uint8_t buffer[256];
        const ssize_t n = read(session_->input_fd(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return true;  // the terminal is gone: nobody is left to wait for
        for (ssize_t i = 0; i < n; ++i) keys_.Add(buffer[i]);
    }
    return keys_.holds_break();
}

bool TerminalDisplay::DeliverKeys(KeySink& sink) {
    bool delivered = false;
    while (keys_.has_keys()) {
        const DecodedKey key = keys_.TakeKey();
        if (key.kind == KeyKind::Break) Break(kBreakStatus);
        if (key.kind == KeyKind::Suspend) {
            Suspend();
            continue;
        }
        // While the terminal is too small the user cannot see what a key would answer.
        if (!size_enough_) continue;
        if (key.kind == KeyKind::Extended) {
            sink.PushExtendedKey(key.code);
        } else {
            sink.PushKey(key.code);
        }
        delivered = true;
    }
    return delivered;
}

void TerminalDisplay::Suspend() {
    // The shell's prompt comes below what the PC's screen left on the terminal.
    const int row = RowBelowScreen();
    const int rows = std::max(1, size_.rows);
    out_.MoveTo(std::min(row, rows), 1);
    if (row > rows) out_.Append("\r\n");
    session_->Write(out_.Take());
    session_->Suspend();
    Redraw();
}

void TerminalDisplay::Redraw() {
    out_.Forget();
    text_.Invalidate();
    shown_ = Shown::Nothing;
    ClearTerminal();
    if (frame_ == nullptr) {
        session_->Write(out_.Take());
        return;
    }
    Frame again_silent = *frame_;
    again_silent.beeps = 0;
    Show(again_silent);
}

void TerminalDisplay::Break(int exit_status) {
    EndSession(Leave::BelowScreen);
    throw BreakRequested(exit_status);
}

int TerminalDisplay::RowBelowScreen() const {
    switch (shown_) {
        case Shown::Text: {
            int last = 0;  // 1-based row of the last row holding a character
            for (int row = 0; row < Frame::kRows; ++row)
                for (int column = 0; column < Frame::kColumns; ++column)
                    if (!IsBlankCharacter(text_shown_[row * Frame::kColumns + column].character))
                        last = row + 1;
            return last + 1;
        }
        case Shown::Picture:
            return picture_box_.top + picture_box_.rows;
        case Shown::SizeMessage:
            return 3;
        case Shown::Nothing:
            break;
    }
    return 1;
}

void TerminalDisplay::EndSession(Leave leave) {
    if (session_->restored()) return;
    if (leave == Leave::AtPcCursor && shown_ == Shown::Text) {
        out_.MoveTo(std::clamp(cursor_.row, 1, kNeededRows),
                    std::clamp(cursor_.column, 1, kNeededColumns));
    } else {
        const int row = RowBelowScreen();
        const int rows = std::max(1, size_.rows);
        out_.MoveTo(std::min(row, rows), 1);
        if (row > rows) out_.Append("\r\n");  // the screen is full: the prompt scrolls it up
    }
    session_->Write(out_.Take());  // the session's undo resets the colours and shows the cursor
    session_->Restore();
}

}  // namespace pc
