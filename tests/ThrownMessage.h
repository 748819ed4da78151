#pragma once
// The message of the exception that an action raises, for checking its type and text in
// one expectation: EXPECT_EQ(MessageOf<EFCreateError>([&] { Save(); }), "Cannot ...").
// An exception of another type passes through and fails the test as an uncaught one.
#include <string>

namespace rot3d::testing {

inline const std::string NothingRaised = "(nothing raised)";

template <class E, class Action>
std::string MessageOf(Action&& action) {
  try {
    action();
  } catch (const E& e) {
    return e.what();
  }
  return NothingRaised;
}

}  // namespace rot3d::testing
