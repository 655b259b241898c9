// Notice sounds through a real libmpv core with the null audio output.

#include "platform/mpvsounds.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

// The core is made on a thread of its own: sounds asked for meanwhile wait for it, the newest
// one plays, and going away before it is made leaves nothing behind.
TEST(MpvSounds, SoundsAskedForWhileTheCoreIsMadeWaitForIt) {
    {
        MpvSounds gone([] {}, QStringLiteral("null"));
        gone.play(QStringLiteral(TONEBROOK_SOURCE_DIR "/dist/alert.wav"));
    }
    int beeps = 0;
    MpvSounds sounds([&beeps] { ++beeps; }, QStringLiteral("null"));
    QSignalSpy finished(&sounds, &MpvSounds::finished);
    sounds.play(QStringLiteral(TONEBROOK_SOURCE_DIR "/dist/alert.wav"));
    sounds.play(QStringLiteral(TONEBROOK_SOURCE_DIR "/dist/succeed.wav"));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.last().at(0).toBool());
    // The first was replaced before it began: one sound, no failure.
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(beeps, 0);
}

}  // namespace
}  // namespace tb::platform
