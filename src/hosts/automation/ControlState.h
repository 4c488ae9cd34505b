#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "video/StreamPlayer.h"
#include "platform/ui/Control.h"

namespace hosts::automation {

// Which rows of a list view `state` shows: all of them unless asked for fewer.
struct RowRange {
    std::size_t first = 0;
    std::size_t count = SIZE_MAX;
};

// A control as the `state` op shows it; a player panel with its stream when streams are given.
nlohmann::json ControlState(const platform::ui::Control& control, RowRange rows = {},
                            const video::PanelStreams* streams = nullptr);

}  // namespace hosts::automation
