#include "platform/harness.h"

namespace platform {

namespace {

// The screen lives only in memory; outputs are written from it at the end.
class HeadlessBackend final : public Backend {
public:
    void Pump() override {}
    bool CloseRequested() const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
