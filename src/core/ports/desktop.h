#pragma once
// Hands addresses, folders and programs to the desktop. Nothing goes through a shell.

#include <QString>
#include <QStringList>

namespace tb::ports {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a web address in the default browser. False when nothing could open it.
    virtual bool openAddress(const QString& url) = 0;
    // Shows a file selected in the file manager, else opens its folder; may do either after
    // it returns. False when neither could be started.
    virtual bool revealFile(const QString& path) = 0;
    // Starts a program with an argument list, detached. False when it could not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

}  // namespace tb::ports
