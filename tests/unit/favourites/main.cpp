#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    // Hand-overs are queued calls: they need an event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
