#pragma once
// The main window's widgets with a real player, the favourites store and the transport
// behind them, in a temporary program folder.

#include "app/shell/mainwindowui.h"
#include "core/catalogue/cataloguestate.h"
#include "core/config/configdocument.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/ports/volume.h"
#include "core/shell/mainstate.h"
#include "core/shell/workers.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace tb::gui::test {

// Runs the event loop until `done` holds or the deadline passes.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A mixer that records what it is set to.
class RecordingVolume : public ports::Volume {
public:
    bool available() const override { return true; }
    Level level() const override { return current; }
    void setLevel(Level level) override {
        current = level;
        sets.push_back(level);
    }
    Level current;
    std::vector<Level> sets;
};

struct Panel {
    Panel() {
        std::filesystem::copy_file(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml",
                                   folder / "Config.xml");
        config.load(folder / "Config.xml");
        ui.setupUi(&window);
        window.resize(796, 595);
        // As the main window does.
        QObject::connect(&playback, &playback::Playback::nowPlayingChanged, ui.qumuxinxi, &QLabel::setText);
    }
    ~Panel() { player.stop(); }

    // A local WAV file of `seconds` in the program folder; its full path.
    QString wav(const std::string& name, double seconds) {
        const std::filesystem::path file = folder / name;
        std::ofstream(file, std::ios::binary) << fixtures::sineWav(seconds);
        return QString::fromStdString(file.string());
    }

    QTemporaryDir dir;
    std::filesystem::path folder{dir.path().toStdString()};
    config::ConfigDocument config;
    shell::MainState state;
    catalogue::CatalogueState catalogueState;
    QMainWindow window;
    MainWindowUi ui;
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};
    platform::CurlHttpClient http;
    shell::Workers workers;
    playback::Playback playback{&player, http, workers};
    favourites::FavouritesStore store{folder, config, state};
    RecordingVolume volume;
    playback::Transport transport{&player, &volume, playback, store.rows(), config, state};
};

}  // namespace tb::gui::test
