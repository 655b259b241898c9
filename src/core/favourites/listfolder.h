#pragma once
// The `Mls` folder beside the program, holding one ".Mls" file per favourites list.
// Names are matched without regard to letter case: "Mls" and ".Mls" are written, and
// any spelling already on disk is found.

#include <QString>
#include <QStringList>

#include <filesystem>

namespace tb::favourites {

// The name of the default list.
inline const QString kDefaultList = QStringLiteral("默认收藏夹");

class ListFolder {
public:
    // `appDir` is the program's folder.
    explicit ListFolder(std::filesystem::path appDir);

    // The folder as it is spelt on disk, else appDir/"Mls".
    std::filesystem::path path() const;
    // Creates the folder (and any missing parent) when none exists; false when that failed.
    bool ensure() const;

    // `FavouriteNames`: for every file "*.Mls", its name up to the first ".", sorted
    // and without repeats, leaving out names a list cannot have (isSafeListName); only
    // "默认收藏夹" when there is none.
    QStringList names() const;

    // The file of list `name` as spelt on disk, else the name it gets when written. A
    // name that could leave the folder, or whose file name would not fit, gets an empty
    // path, which no read or write takes.
    std::filesystem::path file(const QString& name) const;

private:
    // The program's folder.
    std::filesystem::path appDir_;
};

}  // namespace tb::favourites
