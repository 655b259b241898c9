/*
 * Splits the update server's GBK reply at its first "|" into a version and an installer address,
 * and checks whether such an address is an http or https URL.
 */
#include "core/update/updateanswer.h"

#include "base/gbk.h"
#include "base/text.h"

#include <QUrl>

namespace tb::update {

UpdateAnswer UpdateAnswer::parse(std::string_view body) {
    const QString text = QString::fromStdString(base::fromGbk(base::trim(body)));
    UpdateAnswer answer;
    // Only the first bar splits: "1.2|x|y" gives version "1.2" and address "x|y". Without a bar,
    // the whole text is the address.
    const qsizetype bar = text.indexOf(u'|');
    answer.hasBar = bar >= 0;
    if (answer.hasBar) {
        answer.version = text.left(bar).trimmed();
        answer.installerUrl = text.mid(bar + 1);
    } else {
        answer.installerUrl = text;
    }
    return answer;
}

bool isInstallerAddress(const QString& url) {
    for (const QChar c : url) {
        // Any space or control character is refused before the URL is parsed.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace tb::update
