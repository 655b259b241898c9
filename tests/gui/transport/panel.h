#pragma once
// The play panel and the favourites page with a real player, the favourites store and
// the transport behind them, in a temporary program folder. What the views send up to
// the frame lands in stand-ins of the frame's panes here.

#include "app/favourites/favouritespage.h"
#include "app/playback/playpanel.h"
#include "core/catalogue/cataloguestate.h"
#include "core/config/configdocument.h"
#include "core/favourites/favouritesstore.h"
#include "core/playback/playback.h"
#include "core/playback/transport.h"
#include "core/ports/volume.h"
#include "core/shell/workers.h"
#include "fixtures/wav.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "support/recordingvolume.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

struct Panel {
    Panel() {
        std::filesystem::copy_file(std::filesystem::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml",
                                   folder / "Config.xml");
        if (!config.load(folder / "Config.xml"))
            ADD_FAILURE() << "the shipped Config.xml did not load";
        auto* column = new QVBoxLayout(&window);
        column->addWidget(favouritesPage, 1);
        column->addWidget(playPanel);
        window.resize(796, 595);
        // As the program does.
        QObject::connect(&playback, &playback::Playback::nowPlayingChanged, playPanel,
                         &PlayPanel::showNowPlaying);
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
    catalogue::CatalogueState catalogueState;
    QWidget window;                                                // holds the panel and the page
    PlayPanel* playPanel = new PlayPanel(&window);                 // `playp`
    FavouritesPage* favouritesPage = new FavouritesPage(&window);  // `mts7`
    QLabel modePane;               // stands in for the status bar's play mode pane
    QLabel statusLine;             // stands in for the catalogue's status line
    QString trayHint;              // what the tray's tooltip would show
    QWidget* shownPage = nullptr;  // the page last brought to the front
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};
    platform::CurlHttpClient http;
    shell::Workers workers;
    playback::Playback playback{&player, http, workers};
    favourites::FavouritesStore store{folder, config};
    tb::test::RecordingVolume volume;
    playback::Transport transport{&player, &volume, playback, store.rows(), config};
};

}  // namespace tb::gui::test
