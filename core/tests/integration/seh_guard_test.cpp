// Structured exceptions raised inside a guarded call end that call only.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/seh_guard.h"

namespace {

struct Probe {
  int steps = 0;
};

void Completes(void* context) { static_cast<Probe*>(context)->steps = 2; }

void ReadsAddressZero(void* context) {
  auto* probe = static_cast<Probe*>(context);
  probe->steps = 1;
  volatile int* nowhere = nullptr;
  probe->steps = *nowhere;
}

void RaisesError(void* context) {
  static_cast<Probe*>(context)->steps = 1;
  ::RaiseException(0xE0546B01, 0, 0, nullptr);
  static_cast<Probe*>(context)->steps = 2;
}

// Deeper frames between the guard and the fault are unwound as well.
__attribute__((noinline)) void Nested(int depth, Probe* probe) {
  if (depth == 0) {
    ::RaiseException(0xE0546B02, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return;
  }
  Nested(depth - 1, probe);
  probe->steps = 99;
}

void RaisesDeep(void* context) { Nested(5, static_cast<Probe*>(context)); }

TEST(SehGuard, ReturnsWhetherTheCallCompleted) {
  const struct {
    Utils::GuardedCall call;
    bool completes;
    int steps;
  } cases[] = {
      {Completes, true, 2},
      {ReadsAddressZero, false, 1},
      {RaisesError, false, 1},
      {RaisesDeep, false, 0},
  };
  for (const auto& c : cases) {
    Probe probe;
    EXPECT_EQ(Utils::CallWithSehGuard(c.call, &probe), c.completes);
    EXPECT_EQ(probe.steps, c.steps);
  }
  // The guard is reusable: the exception chain is intact after a fault.
  Probe again;
  EXPECT_FALSE(Utils::CallWithSehGuard(ReadsAddressZero, &again));
  EXPECT_TRUE(Utils::CallWithSehGuard(Completes, &again));
  EXPECT_FALSE(Utils::CallWithSehGuard(nullptr, &again));
}

}  // namespace
