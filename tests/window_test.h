#pragma once

// What every window test suite shares.

#include "modal_watcher.h"

#include "forms/application.h"

#include <QTest>

#include <memory>

// What every window suite shares: the application set up as the program sets it up, and a
// watcher that closes every message box and dialog, so that none hangs a test, and fails the test
// that did not take its reports. A suite that starts something for each test does it in
// startTest() and ends it in endTest(), before the watcher is checked.
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<ModalWatcher> watcher;

    virtual void startTest() {}
    virtual void endTest() {}

private slots:
    void initTestCase() { forms::prepareApplication(*qApp); }

    void init()
    {
        watcher = std::make_unique<ModalWatcher>();
        startTest();
    }

    void cleanup()
    {
        endTest();
        QVERIFY2(watcher->reports.empty(), "an unexpected error report appeared");
        QVERIFY2(watcher->unexpectedDialogs.empty(), "an unexpected dialog appeared");
        watcher.reset();
    }
};
