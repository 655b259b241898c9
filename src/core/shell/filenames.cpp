/*
 * Turns a service text into one file name by replacing slashes and NUL, never yielding an empty or
 * dot name.
 */
#include "core/shell/filenames.h"

namespace tb::shell {

QString safeFileName(const QString& text) {
    QString name = text;
    name.replace(u'/', u'_');
    name.replace(QChar(u'\0'), u'_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    return name;
}

}  // namespace tb::shell
