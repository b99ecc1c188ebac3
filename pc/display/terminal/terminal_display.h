// The PC's screen in the terminal it was started from: the text screen drawn with ANSI
// sequences at the top-left, graphics modes as pictures, keys read raw. It draws in the
// normal screen (not the alternate one), so that what the program leaves stays when it ends,
// as on the PC.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/display/display.h"
#include "pc/display/terminal/graphics_probe.h"
#include "pc/display/terminal/key_decoder.h"
#include "pc/display/terminal/picture_encoder.h"
#include "pc/display/terminal/picture_layout.h"
#include "pc/display/terminal/terminal_session.h"
#include "pc/display/terminal/text_screen_renderer.h"

namespace pc {

// Returns nullptr and says why when standard input is not a terminal.
std::unique_ptr<Display> MakeTerminalDisplay(std::string& problem);

class TerminalDisplay : public Display {
public:
    explicit TerminalDisplay(std::unique_ptr<TerminalSession> session);
    ~TerminalDisplay() override;

    void Present(const Frame& frame) override;
    void ReadKeys(KeySink& keys) override;
    void Finish(const Frame& frame) override;
    int KeysDescriptor() const override;
    bool BreakTyped() override;

private:
    enum class Shown { Nothing, Text, Picture, SizeMessage };
    enum class Leave { AtPcCursor, BelowScreen };

    // Brings the terminal up to date with the PC: beeps, then the text or the picture.
    void Show(const Frame& frame);
    // One BEL for each beep in the frame.
    void SoundBeeps(const Frame& frame);
    void ShowText(const Frame& frame);
    void ShowPicture(const Frame& frame);
    void ShowSizeMessage();
    void ClearTerminal();
    // Checks the terminal's size; asks it once to grow when it is too small.
    void MeasureTerminal();
    GraphicsProtocol Protocol();
    // Takes keys until the PC has one; throws on Ctrl-C, signals and the end of input.
    // Hands the decoded keys over; true when there was one.
    bool DeliverKeys(KeySink& keys);
    // Ends the session: the cursor placed for the shell, the terminal as it was.
    void EndSession(Leave leave);
    // The terminal row just below what the PC's screen left on it.
    int RowBelowScreen() const;
    [[noreturn]] void Break(int exit_status);
    // Stops as a shell's job (Ctrl-Z, SIGTSTP); the whole screen is drawn again on return.
    void Suspend();
    // Draws the frame last presented again, from nothing, without its beeps.
    void Redraw();

    std::unique_ptr<TerminalSession> session_;
    KeyDecoder keys_;
    AnsiWriter out_;
    TextScreenRenderer text_;
    std::unique_ptr<PictureEncoder> pictures_;  // made when a graphics mode is first shown
    std::optional<GraphicsProtocol> protocol_;
    TerminalSize size_;
    bool size_enough_ = true;
    bool resize_asked_ = false;
    Shown shown_ = Shown::Nothing;
    const Frame* frame_ = nullptr;  // the frame last presented, while keys are read for it
    TextCursor cursor_;             // the PC's cursor in it
    // What the picture on the terminal shows.
    int picture_mode_ = -1;
    uint64_t picture_colours_ = 0;
    uint64_t picture_contents_ = 0;
    PictureBox picture_box_;
    TextGrid text_shown_{};      // the text screen last drawn
    TerminalSize message_size_;  // the size the size message names
};

}  // namespace pc
