#include "core/favourites/listname.h"

#include "base/gbk.h"
#include "core/favourites/listfolder.h"

#include <string_view>

namespace tb::favourites {

namespace {

// The longest file name the file systems here take, in bytes.
constexpr qsizetype kMaxFileName = 255;
// What a list's file name adds to its name: ".Mls". The temporary file of a save cuts
// the name it copies, so it needs no room here; a file on disk always passes.
constexpr qsizetype kFileNameExtra = 4;

}  // namespace

bool hasForbiddenByte(const QString& name) {
    constexpr std::string_view kForbidden = "*./:<>?\\|";
    for (const char byte : base::toGbk(name.toStdString()))
        if (kForbidden.find(byte) != std::string_view::npos)
            return true;
    return false;
}

bool hasUnfitCharacter(const QString& name) {
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: break;
        }
    }
    // Config.xml keeps the name as GBK.
    const std::string utf8 = name.toStdString();
    return base::fromGbk(base::toGbk(utf8)) != utf8;
}

bool containsName(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

NameProblem checkNewName(const QStringList& names, const QString& name) {
    if (containsName(names, name))
        return NameProblem::Duplicate;
    if (hasForbiddenByte(name) || hasUnfitCharacter(name))
        return NameProblem::Forbidden;
    if (!isSafeListName(name))
        return NameProblem::TooLong;
    return NameProblem::None;
}

bool isSafeListName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(QStringLiteral("..")) ||
        hasUnfitCharacter(name))
        return false;
    if (name == QStringLiteral("."))
        return false;
    // Temporary files beside a list begin with "."; a list name never does.
    if (name.startsWith(u'.'))
        return false;
    return name.toUtf8().size() + kFileNameExtra <= kMaxFileName;
}

QString safeListName(const QString& name) {
    return isSafeListName(name) ? name : kDefaultList;
}

}  // namespace tb::favourites
