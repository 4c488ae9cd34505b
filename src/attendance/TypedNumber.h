#pragma once
// The range checks the attendance dialogs run on typed numbers.
#include <string_view>

namespace attendance {

// Whether the number a user typed (its leading digits after any white space,
// a sign in front counted, no digits reading as 0) lies within 0 and maximum:
// "-1" and " 300" do not, "" and "abc" do.
bool TypedNumberWithin(std::string_view text, int maximum);

}  // namespace attendance
