#pragma once
// How two version texts compare, for the client's check and for `update` alike.
//
// A version is numbers separated by "."; forms that say the same version are the same: blanks
// around it, full-width digits and dots, leading zeros and trailing ".0" parts do not count
// ("3.0", "3.0.0", "03.0.0.0" and "３.０.０" are one version). Anything else is not a version.

#include <QString>

#include <compare>
#include <optional>

namespace tb::update {

// Whether `text` is a version at all.
bool isVersion(const QString& text);

// The one plain form of a version: ASCII digits and dots, no leading zeros, no trailing ".0"
// parts ("03.0.1.0" and "３.０.１" are "3.0.1", "3.0.0" is "3"); empty when `text` is not a
// version. It compares equal to `text`.
QString normalVersion(const QString& text);

// The order of `a` and `b`; nullopt when either is not a version.
std::optional<std::strong_ordering> compareVersions(const QString& a, const QString& b);

// Whether the published version is one to install over `local`: it is a version, and newer
// than `local`. A local version that is missing or unreadable is older than any version, so
// a copy that cannot tell its own version can still be mended by an update.
bool isNewer(const QString& published, const QString& local);

}  // namespace tb::update
