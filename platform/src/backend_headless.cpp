// The headless backend: the screen stays in memory and the clock is
// virtual; it moves only when the layer waits for a timer or a test
// advances it.  Input comes from the host API's scripted events.
#include "internal.h"

namespace win::detail {

namespace {
class Headless : public BackendIf {
public:
    DWORD now() override { return clock_; }
    bool wait(int32_t timeout) override {
        if (timeout > 0) clock_ += DWORD(timeout);
        return timeout >= 0;
    }
    DWORD clock_ = 1000;
};
}  // namespace

BackendIf *make_headless() { return new Headless(); }

}  // namespace win::detail

namespace win::host {
using namespace win::detail;

void advance_clock(DWORD ms) {
    ensure_started();
    if (backend() == Backend::headless) static_cast<Headless *>(backend_if())->clock_ += ms;
}

}  // namespace win::host
