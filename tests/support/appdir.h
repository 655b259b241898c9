#pragma once
// A program folder in a temporary directory, laid out from dist/ like a real installation.

#include <QString>
#include <QTemporaryDir>

namespace tb::test {

class AppDir {
public:
    AppDir();
    // With the trailing "/" the windows expect.
    QString path() const { return dir_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;  // removed with everything in it
};

}  // namespace tb::test
