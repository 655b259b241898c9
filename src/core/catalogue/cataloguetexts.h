#pragma once
// The status-line texts of a catalogue fetch. Each begins with the ideographic space.

#include <QString>

namespace tb::catalogue {

// The section's label in the status line ("　[新歌上榜]"); empty for sections without one.
QString sectionLabel(int section);

// Written when the request goes out; `kind` is `SearchKind` in section 1. Empty where none.
QString gettingText(int section, int kind);

// Written when the answer has come, if the section is still on show.
QString analysingText(int section, int kind);

// Whether the section's list comes from the service; only those have a request and a time-out.
bool isFetched(int section);

// Written when the exchange failed, if the section is still on show; empty where not fetched.
QString timeoutText(int section);

// The page summary of a song, radio or magazine page from the page element's attributes
// (texts unchanged) and the songs-per-page text; empty for other sections.
QString pageSummary(int section, const QString& total, const QString& page, const QString& pages,
                    const QString& pageSize);

}  // namespace tb::catalogue
