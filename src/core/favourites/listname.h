#pragma once
// The rules a favourites list name must pass: the name rule for names the user types,
// and the safety check for names that arrive from anywhere else before they become a
// file name in the `Mls` folder.

#include <QString>
#include <QStringList>

namespace tb::favourites {

// Why a typed name cannot be used.
enum class NameProblem {
    None,       // the name may be used
    Duplicate,  // a list of that name exists, letter case ignored
    Forbidden,  // a byte of its GBK form is one of * . / : < > ? \ |, or an unfit character
    TooLong,    // its file name would pass what the file system allows
};

// True when a byte of the GBK form of `name` is one of the nine forbidden characters.
// Byte by byte, so a Chinese character whose second byte is 0x5C or 0x7C counts too.
bool hasForbiddenByte(const QString& name);

// True when `name` holds a character a list name cannot keep: a control or format
// character (a byte-order mark, a zero-width space …), a line or paragraph separator, a
// surrogate, a private-use or unassigned code, or one that GBK does not carry back as it
// was. Such a name would not read back the same from its file's name or from Config.xml.
bool hasUnfitCharacter(const QString& name);

// True when `names` holds `name`, letter case ignored.
bool containsName(const QStringList& names, const QString& name);

// The first problem of a typed name, in the order the commands check them.
NameProblem checkNewName(const QStringList& names, const QString& name);

// True when `name` can be joined to the `Mls` folder without leaving it and reads back
// the same: not empty, no "/", not "." or "..", no "..", no unfit character, and short
// enough for a file name.
bool isSafeListName(const QString& name);

// `name` when it is safe, else "默认收藏夹".
QString safeListName(const QString& name);

}  // namespace tb::favourites
