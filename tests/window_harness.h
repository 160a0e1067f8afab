#pragma once

// A freshly started program, for the window tests.

#include "modal_watcher.h"

#include "experiment/run_state.h"
#include "forms/uGeneral.h"
#include "forms/uSobre.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

// A freshly started program: its run state, the About dialog and the main window, shown.
struct WindowHarness
{
    experiment::RunState state;
    forms::TfmSobre about;
    forms::TfmGeneral form{state, about};

    WindowHarness()
    {
        form.show();
        QApplication::processEvents();
    }

    // The window restored to its design size: a path picture of 422 x 464, a chart 369 wide.
    void atDesignSize()
    {
        form.setWindowState(Qt::WindowNoState);
        form.resize(794, 553);
        QApplication::processEvents();
    }
};

// Types into a digit field from its first position; a space leaves a position empty.
inline void typeDigits(QLineEdit *field, const QString &digits)
{
    field->clear();
    field->setFocus();
    field->setCursorPosition(0);
    for (const QChar c : digits) {
        if (c == u' ') {
            QTest::keyClick(field, Qt::Key_Right);
        } else {
            QTest::keyClick(field, c.toLatin1());
        }
    }
}
