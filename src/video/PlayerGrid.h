#pragma once
// Where the players of a window stand: one large player for one channel, else
// the smallest of the 2 x 2, 3 x 3 and 4 x 4 grids over a 640 x 480 area.
#include <vector>

#include "platform/ui/Control.h"

namespace video {

struct PlayerPlace {
    int controlId;
    platform::ui::Rect rect;
};

// The visible players for a channel count; none below 1, at most 16.
std::vector<PlayerPlace> PlayerGrid(int channelCount);
// The grid's columns (0 when there is no player).
int PlayerGridColumns(int channelCount);
// Where a channel shown alone stands: the whole area of the grid.
platform::ui::Rect EnlargedPlayerRect(int channelCount);

inline constexpr platform::ui::Rect kHiddenPlayerRect{10, 10, 330, 250};

}  // namespace video
