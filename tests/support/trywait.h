#pragma once
// Waiting in a GoogleTest test for what arrives through the event loop. Qt Test's QTRY_*
// cannot serve: their failures go to Qt Test's own log, and the test goes on as passed.

#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

// Runs the event loop until `condition` holds; fails the test and returns when `ms` pass first.
#define TB_TRY_VERIFY(condition, ms)                                              \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(condition); }, (ms))) \
        << "not within " << (ms) << " ms: " #condition

// Runs the event loop until `actual` equals `expected`; fails the test and returns when `ms`
// pass first.
#define TB_TRY_COMPARE(actual, expected, ms)                                             \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, (ms))) \
        << "not within " << (ms) << " ms: " #actual " == " #expected
