// The control hook of a test program that looks at what its controls
// report: every control message (the symbol, the event and its two
// values) is kept in g_events, in order.  Include it in one source of the
// program: the hook is defined here.
#pragma once

#include "jux_hooks.h"

#include <string>
#include <vector>

namespace jux::testing {

struct Event {
    std::string symbol, event;
    int32_t v1, v2;
    bool operator==(const Event &) const = default;
};
inline std::vector<Event> g_events;

}  // namespace jux::testing

extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *symbol, const char *event, int32_t v1,
                                  int32_t v2) {
    jux::testing::g_events.push_back({symbol, event, v1, v2});
    return 1;
}
