#pragma once
#include <nlohmann/json.hpp>

#include "platform/ui/Control.h"

namespace hosts::automation {

// A control as the `state` op shows it.
nlohmann::json ControlState(const platform::ui::Control& control);

}  // namespace hosts::automation
