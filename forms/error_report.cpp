// The default error report and the application's title.

#include "error_report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace forms {

QString applicationTitle(const QString &programFile)
{
    const QString name = QFileInfo(programFile).fileName();
    // With no full stop indexOf gives -1, and left(-1) returns the whole name.
    const QString stem = name.left(name.indexOf(u'.'));
    // An empty stem stays empty.
    return stem.left(1) + stem.mid(1).toLower();
}

QString reportText(const QString &message)
{
    // The test compares character codes: "?" (63) still gets a full stop, while "!" (33) and ")"
    // (41) do not.
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

void showErrorReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()), reportText(message),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace forms
