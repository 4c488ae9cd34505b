/*
 * Lays players out by channel count. One channel takes a fixed large rectangle. More channels
 * split the 640 x 480 area into equal cells, filled row by row, with ids counting up from
 * kFirstPlayerId.
 */
#include "video/PlayerGrid.h"

#include "video/VideoIds.h"

namespace video {
namespace {

constexpr int kAreaLeft = 100, kAreaTop = 10, kAreaWidth = 640, kAreaHeight = 480;
constexpr platform::ui::Rect kSinglePlayerRect{100, 10, 800, 600};

}  // namespace

int PlayerGridColumns(int channelCount) {
    if (channelCount < 1) return 0;
    if (channelCount == 1) return 1;
    if (channelCount <= 4) return 2;
    if (channelCount <= 9) return 3;
    return 4;
}

platform::ui::Rect EnlargedPlayerRect(int channelCount) {
    if (PlayerGridColumns(channelCount) == 1) return kSinglePlayerRect;
    return {kAreaLeft, kAreaTop, kAreaLeft + kAreaWidth, kAreaTop + kAreaHeight};
}

std::vector<PlayerPlace> PlayerGrid(int channelCount) {
    int columns = PlayerGridColumns(channelCount);
    if (columns == 0) return {};
    if (columns == 1) return {{kFirstPlayerId, kSinglePlayerRect}};
    std::vector<PlayerPlace> places;
    // Offsets multiply before dividing, so truncation does not pile up: with 3 columns, cell 4
    // starts at 313, 170 and is 213 x 160. Every cell is built, so 5 channels still get 9 places.
    int width = kAreaWidth / columns, height = kAreaHeight / columns;
    for (int i = 0; i < columns * columns; ++i) {
        int left = kAreaLeft + (i % columns) * kAreaWidth / columns;
        int top = kAreaTop + (i / columns) * kAreaHeight / columns;
        places.push_back({kFirstPlayerId + i, {left, top, left + width, top + height}});
    }
    return places;
}

}  // namespace video
