#pragma once

// The main function of a test program that drives the station's windows under
// the station's own application object, so that a failure escaping an event
// ends as the operator's message there too, as it does in the program.

#include "ui/StationApplication.h"

#include <QtTest>

#define KELVORA_STATION_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        kelvora::StationApplication app(argc, argv);                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
