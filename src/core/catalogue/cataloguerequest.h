#pragma once
// The address of a catalogue fetch, built from the state and the window's inputs.

#include "core/catalogue/cataloguestate.h"

#include <QString>

#include <optional>
#include <string>

namespace tb::catalogue {

// What a fetch reads from the window when it starts.
struct FetchInputs {
    QString keyword;   // text of the search box `q`, as it stands
    int field = 0;     // index of `q_by`: 0 title, 1 singer, 2 album
    QString pageSize;  // songs-per-page text: "30", "50", "100", "150" or "200"
};

// The full address of a fetch of `state.currentSection` as bytes: `serviceBase` followed by
// the section's path and query, GBK where the query holds text. nullopt where nothing is
// sent: sections without a request, and search results with `SearchKind` 0.
std::optional<std::string> requestUrl(const QString& serviceBase, const CatalogueState& state,
                                      const FetchInputs& inputs);

}  // namespace tb::catalogue
