// Notice sounds through a real libmpv core with the null audio output.

#include "platform/mpvsounds.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tb::platform {
namespace {

TEST(MpvSounds, UnplayableFilesGiveTheAlertSoundAndRealOnesPlay) {
    int beeps = 0;
    MpvSounds sounds([&beeps] { ++beeps; }, QStringLiteral("null"));
    QSignalSpy finished(&sounds, &MpvSounds::finished);

    QTemporaryDir dir;
    sounds.play(dir.filePath(QStringLiteral("alert.wav")));
    EXPECT_EQ(beeps, 1);

    sounds.play(QStringLiteral(TONEBROOK_SOURCE_DIR "/dist/alert.wav"));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_EQ(beeps, 1);

    // A file that is there but holds no sound.
    QFile bad(dir.filePath(QStringLiteral("download.wav")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a sound at all");
    bad.close();
    finished.clear();
    sounds.play(bad.fileName());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.last().at(0).toBool());
    EXPECT_EQ(beeps, 2);
}

}  // namespace
}  // namespace tb::platform
