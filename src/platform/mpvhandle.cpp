#include "platform/mpvhandle.h"

#include "platform/mpvlibrary.h"

#include <QByteArray>
#include <QStringList>

#include <mpv/client.h>

#include <clocale>

namespace tb::platform {

namespace {

// Used when the caller names no outputs; the desktop's sound server first.
constexpr const char* kDefaultOutputs = "pulse,alsa,null";

// The "ao" list as asked, always ending in the null output so that a machine without a
// sound device still opens the file.
QByteArray outputList(const QString& asked) {
    QStringList outputs;
    for (const QString& part : asked.split(u',', Qt::SkipEmptyParts))
        outputs << part.trimmed();
    if (outputs.isEmpty())
        return kDefaultOutputs;
    if (outputs.last() != QLatin1String("null"))
        outputs << QStringLiteral("null");
    return outputs.join(u',').toUtf8();
}

}  // namespace

mpv_handle* createMpvHandle(const MpvLibrary& library, const QString& audioOutput,
                            std::span<const MpvOption> extra) {
    // mpv refuses to start under a locale whose decimal point is not ".";
    // QCoreApplication has set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = library.create();
    if (!mpv)
        return nullptr;
    const QByteArray outputs = outputList(audioOutput);
    const MpvOption options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        // The built-in Lua scripts: each would cost a Lua state and a thread per handle.
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"vo", "null"},
        {"vid", "no"},
        {"audio-display", "no"},
        {"idle", "yes"},
        {"audio-client-name", "Lyrafon"},
        {"ao", outputs.constData()},
    };
    for (const auto& [name, value] : options)
        library.setOptionString(mpv, name, value);
    for (const auto& [name, value] : extra)
        library.setOptionString(mpv, name, value);
    if (library.initialize(mpv) < 0) {
        library.terminateDestroy(mpv);
        return nullptr;
    }
    return mpv;
}

}  // namespace tb::platform
