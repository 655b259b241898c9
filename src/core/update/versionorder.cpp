/*
 * Reduces a version text to its numeric parts once, in numbers(), and builds the check, the plain
 * form and the ordering on that list. Parts are compared as digit strings, so no part can
 * overflow.
 */
#include "core/update/versionorder.h"

#include <QStringList>

#include <vector>

namespace tb::update {
namespace {

// The numbers of a version without leading zeros and without trailing zero parts, as
// digit strings (so no number is too long); nullopt when `text` is not a version.
std::optional<std::vector<QString>> numbers(const QString& text) {
    // NFKC folds full-width digits and dots into ASCII, so "３.０" splits as "3.0".
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    std::vector<QString> parts;
    for (const QString& part : plain.split(u'.')) {
        if (part.isEmpty())
            return std::nullopt;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        qsizetype first = 0;
        // Stops one short of the end, so an all-zero part keeps a single "0": "007" gives "7", and
        // "000" gives "0".
        while (first < part.size() - 1 && part[first] == u'0')
            ++first;
        parts.push_back(part.mid(first));
    }
    // "0.0" leaves no parts at all, which normalVersion() writes as "0".
    while (!parts.empty() && parts.back() == QStringLiteral("0"))
        parts.pop_back();
    return parts;
}

std::strong_ordering compareNumbers(const QString& a, const QString& b) {
    // These are digit strings without leading zeros, so the longer one is larger ("10" over "9");
    // strings of equal length compare digit by digit.
    if (a.size() != b.size())
        return a.size() <=> b.size();
    const int order = a.compare(b);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace

bool isVersion(const QString& text) {
    return numbers(text).has_value();
}

QString normalVersion(const QString& text) {
    const auto parts = numbers(text);
    if (!parts)
        return {};
    if (parts->empty())
        return QStringLiteral("0");
    QString plain;
    for (const QString& part : *parts) {
        if (!plain.isEmpty())
            plain += u'.';
        plain += part;
    }
    return plain;
}

std::optional<std::strong_ordering> compareVersions(const QString& a, const QString& b) {
    const auto left = numbers(a);
    const auto right = numbers(b);
    if (!left || !right)
        return std::nullopt;
    const std::size_t count = std::max(left->size(), right->size());
    const QString zero = QStringLiteral("0");
    for (std::size_t i = 0; i < count; ++i) {
        const auto order =
            compareNumbers(i < left->size() ? (*left)[i] : zero, i < right->size() ? (*right)[i] : zero);
        if (order != 0)
            return order;
    }
    return std::strong_ordering::equal;
}

bool isNewer(const QString& published, const QString& local) {
    if (!isVersion(published))
        return false;
    const auto order = compareVersions(published, local);
    // published is known to be a version here, so nullopt means local is not one, and that counts
    // as older.
    return !order || *order > 0;
}

}  // namespace tb::update
