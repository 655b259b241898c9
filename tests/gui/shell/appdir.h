#pragma once
// A program folder in a temporary directory, laid out from dist/ like a real installation.

#include "core/ports/prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <vector>

namespace tb::gui::test {

class AppDir {
public:
    AppDir() {
        std::filesystem::copy(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist", dir_.path().toStdString(),
                              std::filesystem::copy_options::recursive);
        QFile::remove(path() + "CMakeLists.txt");
    }
    // With the trailing "/" the windows expect.
    QString path() const { return dir_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// Answers message boxes for the user and keeps what they said.
class RecordingPrompts : public ports::Prompts {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        return answer;
    }
    std::vector<Shown> shown;
    Answer answer = Answer::Ok;
};

}  // namespace tb::gui::test
