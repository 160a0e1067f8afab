// The window side's plain functions, which need no window: the application's title, the text of
// an error report and the width a splitter's drag leaves.

#include "forms/error_report.h"
#include "forms/splitter.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class FormFunctionsTest : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitleFollowsTheProgramFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << u"/usr/bin/vornesa"_s << u"vornesa"_s;
        QTest::newRow("extension") << u"C:/Programas/VORNESA.EXE"_s << u"Vornesa"_s;
        QTest::newRow("first full stop") << u"/opt/a.b/Mi.Programa.bin"_s << u"Mi"_s;
        QTest::newRow("mixed case") << u"/x/vOrNeSa"_s << u"vornesa"_s;
    }

    void applicationTitleFollowsTheProgramFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(forms::applicationTitle(file), title);
    }

    // A full stop is appended when the last character's code is above that of the full stop.
    void reportTextAppendsAFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"Invalid floating point operation"_s
                                << u"Invalid floating point operation."_s;
        QTest::newRow("digit") << u"mayor que 100"_s << u"mayor que 100."_s;
        QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
        QTest::newRow("comma") << u"a,"_s << u"a,"_s;
        QTest::newRow("slash") << u"a/"_s << u"a/."_s;
        QTest::newRow("bang") << u"¡Hola!"_s << u"¡Hola!"_s;
        QTest::newRow("accent") << u"información"_s << u"información."_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }

    void reportTextAppendsAFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(forms::reportText(message), shown);
    }

    // A drag leaves the chart at most the client width less 33, and collapses it at 30 or less.
    void snappedWidthsFollowTheLimits_data()
    {
        QTest::addColumn<int>("proposed");
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("width");
        QTest::newRow("unchanged") << 369 << 794 << 369;
        QTest::newRow("smallest") << 31 << 794 << 31;
        QTest::newRow("snaps") << 30 << 794 << 0;
        QTest::newRow("negative") << -20 << 794 << 0;
        QTest::newRow("largest") << 761 << 794 << 761;
        QTest::newRow("beyond") << 900 << 794 << 761;
    }

    void snappedWidthsFollowTheLimits()
    {
        QFETCH(int, proposed);
        QFETCH(int, client);
        QFETCH(int, width);
        QCOMPARE(forms::snappedRightWidth(proposed, client), width);
    }
};

QTEST_APPLESS_MAIN(FormFunctionsTest)
#include "form_functions_test.moc"
