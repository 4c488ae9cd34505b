#pragma once
// Where the rows of an upgrade are shown: the progress dialog's list, or the
// command line's output. Called on the host's UI thread only, through post.
#include <string>

namespace upgrade {

class UpgradeBoard {
public:
    virtual ~UpgradeBoard() = default;

    virtual void showStatus(int row, const std::string& text) = 0;
    // How much of the package has gone out, 0..100; -1 when no upload runs.
    virtual void showProgress(int row, int percent) = 0;
    // The row's worker has ended; succeeded when it wrote its success text.
    virtual void rowEnded(int row, bool succeeded) = 0;
    // Every worker has ended (the watcher's report).
    virtual void allEnded() = 0;
};

}  // namespace upgrade
