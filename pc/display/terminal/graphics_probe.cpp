/*
 * Asks the terminal which picture protocols it speaks and separates its replies from keys typed
 * meanwhile. ProbeTerminalGraphics sends the query and collects input until the device attributes
 * arrive, time runs out, a termination is pending or reading fails. After each read
 * ParseTerminalReplies goes through all the bytes again, because a reply may be split between
 * reads. What it does not recognise goes to the key decoder in order.
 */
#include "pc/display/terminal/graphics_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "pc/display/terminal/key_decoder.h"
#include "pc/display/terminal/terminal_session.h"

namespace pc {
namespace {

// Esc [ ? p1 ; p2 ... c: sixel when a parameter after the first is 4.
bool DeviceAttributesSaySixel(std::string_view parameters) {
    size_t start = 0;
    bool first = true;
    while (start <= parameters.size()) {
        size_t end = parameters.find(';', start);
        if (end == std::string_view::npos) end = parameters.size();
        // Parameters are compared whole: "62;4;22" matches at its second one, while "4;22" and
        // "62;14" do not.
        if (!first && parameters.substr(start, end - start) == "4") return true;
        first = false;
        start = end + 1;
    }
    return false;
}

}  // namespace

TerminalReplies ParseTerminalReplies(std::string_view bytes) {
    TerminalReplies replies;
    size_t i = 0;
    while (i < bytes.size()) {
        const std::string_view rest = bytes.substr(i);
        if (rest.starts_with("\x1b[?")) {
            const size_t end = rest.find_first_not_of("0123456789;", 3);
            // An unfinished or different sequence is not consumed here; its bytes move to
            // other_bytes one by one.
            if (end != std::string_view::npos && rest[end] == 'c') {
                replies.device_attributes = true;
                replies.sixel = replies.sixel || DeviceAttributesSaySixel(rest.substr(3, end - 3));
                i += end + 1;
                continue;
            }
        }
        if (rest.starts_with("\x1b_G")) {
            const size_t end = rest.find("\x1b\\");
            if (end != std::string_view::npos) {
                const std::string_view body = rest.substr(3, end - 3);
                // A reply with an error is consumed as well, so it never reaches the keys, but
                // kitty stays false.
                if (body.starts_with("i=31") && body.ends_with(";OK")) replies.kitty = true;
                i += end + 2;
                continue;
            }
        }
        replies.other_bytes.push_back(bytes[i]);
        ++i;
    }
    return replies;
}

ProbeOutcome ProbeTerminalGraphics(const TerminalSession& session, KeyDecoder& keys,
                                   int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    session.Write(kGraphicsQuery);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string received;
    TerminalReplies replies;
    while (!replies.device_attributes && session.PendingTermination() == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Also keeps a negative timeout from poll, which would wait without limit.
        if (left.count() <= 0) break;
        // A signal interrupts the poll (poll is never restarted), and the loop looks again.
        pollfd watched = {session.input_fd(), POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = read(session.input_fd(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
        replies = ParseTerminalReplies(received);
    }
    replies = ParseTerminalReplies(received);
    // Keys are passed on after the loop, not during it: an earlier parse may have listed the first
    // half of a reply among the other bytes.
    for (const char byte : replies.other_bytes) keys.Add(static_cast<uint8_t>(byte));
    return {replies.sixel, replies.kitty};
}

}  // namespace pc
