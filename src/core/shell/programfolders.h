#pragma once
// Where the program finds the files shipped with it and where it writes its own.
//
// A portable copy (Config.xml beside the program, a folder the program may write, as
// build/AppDir is) does both beside itself. An installed copy (the program in bin, the
// shipped files in share/tonebrook) or a portable copy in a folder it may not write keeps
// what it writes (Config.xml, Mls, download.list) in the user's data folder,
// $XDG_DATA_HOME/tonebrook. That folder gets a copy of the shipped Config.xml at the first
// start, and links to the shipped files the program reads from the same folder (skins,
// sounds, the banner page), so the rest of the program sees one folder either way.

#include <QString>

#include <functional>

namespace tb::shell {

struct ProgramFolders {
    QString shipped;  // the shipped files (Config.xml as installed, skins, sounds), ending with "/"
    QString data;     // `AppDir` for everything else: read and written, ending with "/"
    bool portable() const { return shipped == data; }
};

// Decides the folders for a program in `programDir`. `dataHome` is $XDG_DATA_HOME (or its
// default); `writable` says whether the program may write into a folder.
ProgramFolders decideFolders(const QString& programDir, const QString& dataHome,
                             const std::function<bool(const QString&)>& writable);

// Whether the copy in `programDir` installs new versions itself: `update` and Config.xml lie
// beside the program, and `writable` says the folder may be written, as the installer must.
bool updatesItself(const QString& programDir, const std::function<bool(const QString&)>& writable);

// Whether files can be created in `folder`: tried, not guessed from the mode bits.
bool canWriteIn(const QString& folder);

// Makes the data folder ready, unless the copy is portable: creates it, copies the shipped
// Config.xml when it has none, and links each shipped file or folder it lacks (a file the
// user put there stays). False when the folder cannot be made or Config.xml not copied.
bool prepareDataFolder(const ProgramFolders& folders);

}  // namespace tb::shell
