#pragma once
// The frame around every export: an exception of the platform ends the call with result 0
// (the status word keeps what it held). Nothing else may escape into the host either.

#include <cstdint>

#include "platform/Exception.h"

namespace exports {

template <class Work>
std::int32_t ExceptionFrame(std::int32_t failed, Work&& work) noexcept {
  try {
    return work();
  } catch (const platform::Exception&) {
    return failed;
  } catch (...) {
    return failed;
  }
}

}  // namespace exports
