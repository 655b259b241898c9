#pragma once
// What a run of failing favourites rows leaves, whichever player reported the failures.

#include <QString>

#include <vector>

namespace tb::playback {

// Checks the rows started (`started`) and the play-state texts shown (`texts`) after a run
// over three rows, in the list's order (`inOrder`) or drawn. With `thirdPlays` the broken
// rows were stepped over up to the third, once, each failure told; otherwise every row was
// tried and the failure stays on show.
void expectFailureRun(const std::vector<int>& started, const std::vector<QString>& texts, bool inOrder,
                      bool thirdPlays);

}  // namespace tb::playback
