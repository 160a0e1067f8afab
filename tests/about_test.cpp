// The About dialog, its links and the program icon.

#include "window_harness.h"
#include "window_test.h"

#include "forms/program_icon.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <set>

using forms::TfmSobre;
using namespace Qt::Literals::StringLiterals;

// Stands in for the desktop: keeps the addresses it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

class AboutTest : public WindowTest
{
    Q_OBJECT

private slots:
    void showsTheProgramAndItsAuthor()
    {
        TfmSobre about;
        QVERIFY(about.isHidden());
        QCOMPARE(about.windowTitle(), u"Sobre el programa"_s);
        QCOMPARE(about.size(), QSize(313, 82));
        QCOMPARE(about.minimumSize(), about.maximumSize()); // a fixed dialog border
        QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(about.pos(), QPoint(362, 227));
        QCOMPARE(about.Panel5->geometry(), QRect(0, 0, 313, 82));

        QCOMPARE(about.Label12->text(), u"Vornesa"_s);
        QCOMPARE(about.Label12->pos(), QPoint(59, 8));
        QCOMPARE(about.Label12->font().pixelSize(), 24);
        QVERIFY(about.Label12->font().bold());
        QVERIFY(about.Label12->font().underline());
        QCOMPARE(about.Label2->text(), u"Internet : www.example.org/vornesa/"_s);
        QCOMPARE(about.Label2->pos(), QPoint(21, 55));
        QCOMPARE(about.Label1->text(), u"E-Mail : autor@example.org"_s);
        QCOMPARE(about.Label1->pos(), QPoint(166, 41));
        for (QLabel *label : {about.Label12, about.Label2, about.Label1}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        }
        for (QLabel *link : {about.Label2, about.Label1}) {
            QVERIFY(link->font().underline());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(link->geometry().right() < about.width());
        }
        QCOMPARE(about.Image1->geometry(), QRect(16, 16, 32, 32));
        QCOMPARE(about.Image1->toolTip(), u"¡Que potito!"_s);
        QCOMPARE(about.Image1->pixmap().size(), QSize(32, 32));
    }

    // Each link hands its address to the desktop.
    void theLinksOpenTheAddresses()
    {
        UrlRecorder desktop;
        QDesktopServices::setUrlHandler(u"mailto"_s, &desktop, "open");
        QDesktopServices::setUrlHandler(u"http"_s, &desktop, "open");
        TfmSobre about;
        about.show();
        QTest::mouseClick(about.Label1, Qt::LeftButton);
        QTest::mouseClick(about.Label2, Qt::LeftButton);
        QTest::mouseClick(about.Label12, Qt::LeftButton); // not a link
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl(u"mailto:autor@example.org"_s),
                                              QUrl(u"http://www.example.org/vornesa/"_s)}));
    }

    // Only the close box closes the dialog: Escape leaves it open.
    void escapeLeavesTheDialogOpen()
    {
        TfmSobre about;
        about.show();
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(about.isVisible());
        about.close();
        QVERIFY(!about.isVisible());
    }

    // "Sobre el programa" opens the dialog modally, also during a run, which waits in its pump
    // until the dialog closes and then goes on.
    void theDialogIsModalDuringARun()
    {
        WindowHarness program;
        forms::TfmGeneral &form = program.form;
        form.cbLento->setChecked(false);
        form.men->setText(u"5"_s);
        QString trialWhileOpen;
        bool modal = false;
        watcher->onDialog = [&](QWidget *dialog) {
            QCOMPARE(dialog, &program.about);
            modal = program.about.isModal() && program.state.Processant;
            trialWhileOpen = form.Label17->text();
            QTest::qWait(50);
            QCOMPARE(form.Label17->text(), trialWhileOpen); // the run waits
            dialog->close();
        };
        auto *opener = new QTimer(&form);
        connect(opener, &QTimer::timeout, &form, [&] {
            if (form.Label17->text() == u"2"_s) {
                opener->stop();
                QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
            }
        });
        opener->start(0);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QVERIFY(modal);
        QCOMPARE(trialWhileOpen, u"2"_s);
        QCOMPARE(form.Label17->text(), u"5"_s);
        QCOMPARE(form.BitBtn1->text(), u"Procesar"_s);
        QVERIFY(!program.about.isVisible());
    }

    // The icon has a 32 x 32 and a 16 x 16 image, each of at most 16 colours of the standard
    // palette, on a transparent ground; the highlight is white in the large one, light grey in
    // the small one.
    void theIconHasTwoSizesOf16Colours_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QRgb>("highlight");
        QTest::newRow("large") << 32 << qRgb(0xFF, 0xFF, 0xFF);
        QTest::newRow("small") << 16 << qRgb(0xC0, 0xC0, 0xC0);
    }

    void theIconHasTwoSizesOf16Colours()
    {
        QFETCH(int, size);
        QFETCH(QRgb, highlight);
        const QIcon icon = forms::programIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image
            = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        const std::set<QRgb> palette
            = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
               0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        std::set<QRgb> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    continue;
                }
                QCOMPARE(qAlpha(pixel), 255);
                colours.insert(pixel & 0xFFFFFF);
            }
        }
        QVERIFY(colours.size() <= 16);
        for (const QRgb colour : colours) {
            QVERIFY2(palette.count(colour) == 1, qPrintable(QString::number(colour, 16)));
        }
        for (const QRgb expected :
             {QRgb(0x0000FF), QRgb(0x808080), QRgb(0x800080), QRgb(highlight & 0xFFFFFF)}) {
            QVERIFY(colours.count(expected) == 1);
        }
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size - 1, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    }

    // Beyond its two images the icon is drawn from the scalable picture at a desktop's sizes: each
    // image is as large as it says, and the arrow covers as much of it as of the 32 px image
    // (an icon without Qt's SVG engine has none of these sizes).
    void theIconIsDrawnAtEverySize()
    {
        const QIcon icon = forms::programIcon();
        const auto covered = [](const QImage &image) {
            qint64 opaque = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    opaque += qAlpha(image.pixel(x, y)) >= 128;
                }
            }
            return static_cast<double>(opaque) / (image.width() * image.height());
        };
        const double arrow = covered(icon.pixmap(32, 32).toImage());
        for (const int size : forms::scalableIconSizes) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY2(std::abs(covered(image) - arrow) < 0.2 * arrow,
                     qPrintable(QString::number(size)));
        }
    }

    // The application names itself as its menu entry does: WM_CLASS's class "vornesa", which the
    // entry's StartupWMClass gives, and the entry's own name.
    void theApplicationIsNamedAsItsMenuEntry()
    {
        QCOMPARE(QCoreApplication::applicationName(), u"vornesa"_s);
        QCOMPARE(QGuiApplication::desktopFileName(), u"org.example.vornesa"_s);
    }

    void theIconStandsOnTheWindows()
    {
        WindowHarness program;
        QVERIFY(!program.form.windowIcon().isNull());
        QCOMPARE(program.form.Image2->pixmap().toImage(),
                 forms::programIcon().pixmap(32, 32).toImage());
        QCOMPARE(program.about.Image1->pixmap().toImage(),
                 forms::programIcon().pixmap(32, 32).toImage());
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
