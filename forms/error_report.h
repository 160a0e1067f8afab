#pragma once

// The default error report and the application's title.

#include <QString>

#include <exception>

namespace forms {

// The application's title: the program file's name without its folder and without anything from
// its first full stop, every character after the first in lower case ("/usr/bin/vornesa" gives
// "vornesa").
QString applicationTitle(const QString &programFile);

// The text of a report: the message, with a full stop appended when its last character's code is
// above that of the full stop.
QString reportText(const QString &message);

// The default error report: a modal message box with the message, captioned with the application's
// title, with the stop icon and one OK button.
void showErrorReport(const QString &message);

// Runs one event handler; an error that escapes it goes to the error report and goes no further, so
// that no exception ever crosses the toolkit's code.
template<typename Handler>
void reportErrors(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showErrorReport(QString::fromUtf8(error.what()));
    }
}

} // namespace forms
