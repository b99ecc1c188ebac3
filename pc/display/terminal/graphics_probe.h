// Which picture protocol the terminal speaks. The environment variables alone miss sixel on
// xterm, mintty and Windows Terminal, so the terminal is asked: the kitty graphics query and
// the primary device attributes, whose reply lists 4 among its parameters (after the first,
// the terminal's class) when the terminal draws sixels. Every terminal answers the device
// attributes, so their reply ends the wait; one that answers nothing gets a short timeout.
#pragma once

#include <string>
#include <string_view>

namespace pc {

class TerminalSession;
class KeyDecoder;

enum class GraphicsProtocol { Symbols, Sixel, Kitty, Iterm2 };

// The kitty query (a 1 x 1 image that is only checked, never shown), then the device
// attributes request.
inline constexpr std::string_view kGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

struct TerminalReplies {
    bool device_attributes = false;  // the reply that ends the wait has come
    bool sixel = false;
    bool kitty = false;
    std::string other_bytes;  // keys typed meanwhile, in order
};

// Picks the replies out of what the terminal sent.
TerminalReplies ParseTerminalReplies(std::string_view bytes);

struct ProbeOutcome {
    bool sixel = false;
    bool kitty = false;
};

// Asks the terminal and waits up to `timeout_ms` for its answer; keys typed meanwhile go to
// `keys`. Stops early when a terminating signal arrives.
ProbeOutcome ProbeTerminalGraphics(const TerminalSession& session, KeyDecoder& keys,
                                   int timeout_ms);

}  // namespace pc
