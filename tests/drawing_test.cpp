// The path picture and the distribution chart, pixel by pixel, and the point marker file.

#include "bmp_writer.h"
#include "window_harness.h"
#include "window_test.h"

#include "experiment/trial_run.h"
#include "forms/controls.h"
#include "forms/marker.h"
#include "forms/picture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using forms::clBlack;
using forms::clWhite;
using forms::Picture;
using forms::TColor;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr TColor clRed = 0x0000FF;
constexpr TColor clFuchsia = 0xFF00FF;

// The picture's pixels as rows of characters: '#' black, '.' white, 'o' anything else.
QStringList rows(Picture &picture, int width, int height)
{
    QStringList lines;
    for (int y = 0; y < height; ++y) {
        QString line;
        for (int x = 0; x < width; ++x) {
            const TColor colour = picture.pixel(x, y);
            line += colour == clBlack ? u'#' : colour == clWhite ? u'.' : u'o';
        }
        lines << line;
    }
    return lines;
}

void fill(Picture &picture, TColor colour)
{
    for (int y = 0; y < picture.bitmap().height(); ++y) {
        for (int x = 0; x < picture.bitmap().width(); ++x) {
            picture.setPixel(x, y, colour);
        }
    }
}

// What stands in a test's folder under the name "punt.bmp".
struct MarkerEntry
{
    enum Kind { nothing, file, fifo, folder, link };
    Kind kind = nothing;
    QByteArray content; // a file's, or that of the file a link points to in the same folder
    QString target;     // where a link points instead, outside the folder
};

QByteArray resourceMarker()
{
    QFile resource(QStringLiteral(VORNESA_SOURCE_DIR "/resources/punt.bmp"));
    resource.open(QIODevice::ReadOnly);
    return resource.readAll();
}

QByteArray bytesOf(const std::vector<std::byte> &file)
{
    return QByteArray(reinterpret_cast<const char *>(file.data()), qsizetype(file.size()));
}

// A marker of one colour, its transparent one, written as a file.
QByteArray plainMarker(int width, int height)
{
    return bytesOf(writeBmp(oneColourBmp(width, height, clFuchsia)));
}

// A valid marker of 8192 x 8192 pixels at one bit a pixel: 8 MiB of file, 256 MiB decoded.
QByteArray hugeMarker()
{
    BmpFile file{writeBmp(oneColourBmp(1, 1, clFuchsia))};
    file.patch32(18, 8192);
    file.patch32(22, 8192);
    const std::size_t pixelsAt = file.bytes.size() - 4; // where the one row of 1 x 1 stood
    file.bytes.resize(pixelsAt + 8192 / 8 * 8192);
    file.patch32(2, std::uint32_t(file.bytes.size()));
    return bytesOf(file.bytes);
}

// The marker with bytes after its pixels, which are no part of its bitmap, to `size` bytes.
QByteArray resourceMarkerOfSize(qsizetype size)
{
    const QByteArray marker = resourceMarker();
    return marker + QByteArray(size - marker.size(), '\0');
}

// Opens the write end of a FIFO whenever a reader waits for it after `patience`, so that a reader
// blocked in open() fails its test instead of hanging it.
class FifoRelease
{
public:
    FifoRelease(const QString &fifo, std::chrono::milliseconds patience)
        : fifo_(QFile::encodeName(fifo))
        , thread_([this, patience] { releaseReaders(patience); })
    {}
    ~FifoRelease()
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    bool releasedAReader() const { return released_; }

private:
    void releaseReaders(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(mutex_);
        for (auto wait = patience; !wake_.wait_for(lock, wait, [this] { return stopped_; });
             wait = std::chrono::milliseconds(50)) {
            // Opening the write end without waiting succeeds only while a reader has it open.
            const int writer = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                released_ = true;
                ::close(writer);
            }
        }
    }

    QByteArray fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

// A folder with its own "punt.bmp" (or none), made the current one while the object lives.
class MarkerFolder
{
public:
    explicit MarkerFolder(const MarkerEntry &entry)
        : previous_(QDir::currentPath())
    {
        const QString marker = folder_.filePath(u"punt.bmp"_s);
        switch (entry.kind) {
        case MarkerEntry::nothing:
            break;
        case MarkerEntry::file:
            write(marker, entry.content);
            break;
        case MarkerEntry::fifo:
            ::mkfifo(QFile::encodeName(marker).constData(), 0600);
            fifoRelease_.emplace(marker, std::chrono::seconds(5));
            break;
        case MarkerEntry::folder:
            QDir(folder_.path()).mkdir(u"punt.bmp"_s);
            break;
        case MarkerEntry::link:
            if (entry.target.isEmpty()) {
                write(folder_.filePath(u"real.bmp"_s), entry.content);
            }
            QFile::link(entry.target.isEmpty() ? u"real.bmp"_s : entry.target, marker);
            break;
        }
        QDir::setCurrent(folder_.path());
    }
    ~MarkerFolder() { QDir::setCurrent(previous_); }

    // A reader blocked waiting for a FIFO's writer had to be let go.
    bool releasedAReader() const { return fifoRelease_ && fifoRelease_->releasedAReader(); }

private:
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    QTemporaryDir folder_;
    QString previous_;
    std::optional<FifoRelease> fifoRelease_;
};

struct MarkerCase
{
    const char *name;
    MarkerEntry entry;
    QString message; // the loader's, or empty where the marker loads
};

std::vector<MarkerCase> markerCases()
{
    const QString cannotOpen = u"Cannot open file punt.bmp"_s;
    const QString notValid = u"Bitmap image is not valid"_s;
    const auto file = [](const QByteArray &content) {
        return MarkerEntry{MarkerEntry::file, content, {}};
    };
    const auto link = [](const QString &target) {
        return MarkerEntry{MarkerEntry::link, {}, target};
    };
    const QByteArray marker = resourceMarker();
    return {
        {"a file", file(marker), {}},
        {"a link to a file", MarkerEntry{MarkerEntry::link, marker, {}}, {}},
        {"at the ceiling", file(resourceMarkerOfSize(forms::maxMarkerFileSize)), {}},
        {"as large as the ceiling",
         file(plainMarker(forms::maxBitmapSide, forms::maxBitmapSide)),
         {}},
        {"missing", MarkerEntry{}, cannotOpen},
        {"a fifo", MarkerEntry{MarkerEntry::fifo, {}, {}}, cannotOpen},
        {"a folder", MarkerEntry{MarkerEntry::folder, {}, {}}, cannotOpen},
        {"a link to an endless device", link(u"/dev/zero"_s), cannotOpen},
        {"a link to an empty device", link(u"/dev/null"_s), cannotOpen},
        {"a link to nothing", link(u"nowhere.bmp"_s), cannotOpen},
        {"empty", file({}), notValid},
        {"text", file("no soy un mapa de bits"), notValid},
        {"truncated header",
         file(QByteArray::fromHex("424d360300000000000036000000280000001000000010000000010018")),
         notValid},
        {"truncated pixels", file(marker.left(marker.size() - 1)), notValid},
        {"png", file(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")), notValid},
        {"a byte over the ceiling", file(resourceMarkerOfSize(forms::maxMarkerFileSize + 1)),
         notValid},
        {"a pixel wider than the ceiling",
         file(plainMarker(forms::maxBitmapSide + 1, forms::maxBitmapSide)), notValid},
        {"a pixel higher than the ceiling",
         file(plainMarker(forms::maxBitmapSide, forms::maxBitmapSide + 1)), notValid},
        {"8192 x 8192", file(hugeMarker()), notValid},
    };
}

enum class Loads { yes, no, either };

// The table of marker files, or of those that load or fail.
void addMarkerRows(Loads loads)
{
    QTest::addColumn<MarkerEntry>("entry");
    QTest::addColumn<QString>("message");
    for (const MarkerCase &c : markerCases()) {
        if (loads == Loads::either || c.message.isEmpty() == (loads == Loads::yes)) {
            QTest::newRow(c.name) << c.entry << c.message;
        }
    }
}

using Drawing = std::function<void(Picture &)>;

void lineFrom(Picture &picture, QPoint from, QPoint to)
{
    picture.moveTo(from.x(), from.y());
    picture.lineTo(to.x(), to.y());
}

// Gathers what a widget repaints.
class RepaintRecorder : public QObject
{
public:
    explicit RepaintRecorder(QWidget *widget) { widget->installEventFilter(this); }

    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

// A square marker whose every pixel has a colour of its own, but for a third of them, which are of
// its transparent colour.
forms::Marker patternedMarker(int side)
{
    forms::Marker marker;
    marker.transparentColour = clFuchsia;
    marker.image = {side, side, {}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            marker.image.pixels.push_back((x + y) % 3 == 0 ? clFuchsia
                                                           : TColor(x) | TColor(y) << 8 | 0x800000);
        }
    }
    return marker;
}

} // namespace

Q_DECLARE_METATYPE(MarkerEntry)
Q_DECLARE_METATYPE(Drawing)

class DrawingTest : public WindowTest
{
    Q_OBJECT

private:
    // Puts the points into the state as the closed path 1, 2, ... n.
    static void setPath(experiment::RunState &state, const std::vector<QPoint> &points)
    {
        state.NumPunts = static_cast<std::int32_t>(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            state.Punts[i + 1] = {points[i].x(), points[i].y(), false};
            state.Cami[i + 1] = static_cast<std::int32_t>(i + 1);
        }
    }

private slots:
    // The bitmap comes with the first use, at the control's size then, white, and keeps it.
    void aPictureKeepsTheSizeOfItsFirstUse()
    {
        Picture picture(nullptr);
        picture.resize(4, 3);
        QVERIFY(!picture.hasBitmap());
        QCOMPARE(picture.pixel(3, 2), clWhite); // a read is a use too
        QVERIFY(picture.hasBitmap());
        picture.resize(10, 10);
        QCOMPARE(picture.bitmap().size(), QSize(4, 3));
        QCOMPARE(picture.pixel(5, 5), forms::outsideColour);
        picture.setPixel(5, 5, clBlack); // lost: outside the bitmap
        QCOMPARE(picture.pixel(5, 5), forms::outsideColour);
        QCOMPARE(picture.pixel(-1, 0), forms::outsideColour);
    }

    void aRectangleIsWhiteInsideABlackFrame_data()
    {
        QTest::addColumn<QRect>("sides"); // left, top, right and bottom, as the call takes them
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("over the picture") << QRect(QPoint(0, 0), QPoint(6, 5))
                                          << QStringList({
                                                 u"######"_s,
                                                 u"#....#"_s,
                                                 u"#....#"_s,
                                                 u"#....#"_s,
                                                 u"######"_s,
                                             });
        QTest::newRow("inside") << QRect(QPoint(1, 1), QPoint(5, 4))
                                << QStringList({
                                       u"oooooo"_s,
                                       u"o####o"_s,
                                       u"o#..#o"_s,
                                       u"o####o"_s,
                                       u"oooooo"_s,
                                   });
        QTest::newRow("across the corner") << QRect(QPoint(3, 2), QPoint(9, 9))
                                           << QStringList({
                                                  u"oooooo"_s,
                                                  u"oooooo"_s,
                                                  u"ooo###"_s,
                                                  u"ooo#.."_s,
                                                  u"ooo#.."_s,
                                              });
        QTest::newRow("no width") << QRect(QPoint(3, 1), QPoint(3, 4))
                                  << QStringList(5, u"oooooo"_s);
    }

    void aRectangleIsWhiteInsideABlackFrame()
    {
        QFETCH(QRect, sides);
        QFETCH(QStringList, shown);
        Picture picture(nullptr);
        picture.resize(6, 5);
        fill(picture, clRed);
        picture.rectangle(sides.left(), sides.top(), sides.right(), sides.bottom());
        QCOMPARE(rows(picture, 6, 5), shown);
    }

    // The marker's pixels of its transparent colour leave the picture as it was.
    void aMarkerLeavesItsTransparentPixels()
    {
        Picture picture(nullptr);
        picture.resize(5, 4);
        fill(picture, clRed);
        forms::Marker marker;
        marker.image = {3, 2, {clBlack, clFuchsia, clWhite, clFuchsia, clBlack, clFuchsia}};
        marker.transparentColour = clFuchsia;
        picture.draw(1, 1, marker);
        picture.draw(4, 3, marker); // cut off at the edge
        QCOMPARE(rows(picture, 5, 4), QStringList({
                                          u"ooooo"_s,
                                          u"o#o.o"_s,
                                          u"oo#oo"_s,
                                          u"oooo#"_s,
                                      }));
        picture.draw(0, 0, forms::Marker{}); // an empty marker draws nothing
        QCOMPARE(picture.pixel(0, 0), clRed);
    }

    // A marker as large as the ceiling, wherever it stands, sets the picture's pixels that it
    // covers and that are not of its transparent colour, each to its own pixel, and no other;
    // drawing it costs those pixels only.
    void aMarkerSetsExactlyItsVisiblePixels_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("over the whole picture") << QPoint(0, 0);
        QTest::newRow("at the right edge") << QPoint(17, 5);
        QTest::newRow("at the bottom edge") << QPoint(4, 13);
        QTest::newRow("in the bottom right corner") << QPoint(18, 14);
        QTest::newRow("beyond the top left corner") << QPoint(-250, -252);
        QTest::newRow("right of the picture") << QPoint(20, 0);
        QTest::newRow("below the picture") << QPoint(0, 16);
        QTest::newRow("left of the picture") << QPoint(-256, 3);
    }

    void aMarkerSetsExactlyItsVisiblePixels()
    {
        QFETCH(QPoint, at);
        const QRect area(0, 0, 20, 16);
        const forms::Marker marker = patternedMarker(forms::maxBitmapSide);
        Picture picture(nullptr);
        picture.resize(area.size());
        fill(picture, clRed);
        picture.draw(at.x(), at.y(), marker);
        int visible = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const TColor own = marker.image.pixel(x - at.x(), y - at.y());
                const bool shows = own != forms::outsideColour && own != marker.transparentColour;
                visible += shows;
                QCOMPARE(picture.pixel(x, y), shows ? own : clRed);
            }
        }
        int plotted = 0;
        int plottedOutside = 0;
        marker.forEachVisiblePixel(at, area, [&](int x, int y, TColor) {
            plotted += 1;
            plottedOutside += !area.contains(x, y);
        });
        QCOMPARE(plottedOutside, 0);
        QCOMPARE(plotted, visible);
    }

    // Whatever a drawing operation changes is marked for repainting: the screen shows every pixel
    // that it set. A picture's first use changes all of it, from the window's colour to white.
    void everyChangeIsMarkedForRepainting_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<Drawing>("drawing");
        const forms::Marker marker = patternedMarker(8);
        const std::pair<const char *, Drawing> drawings[] = {
            {"a rectangle over the picture", [](Picture &p) { p.rectangle(0, 0, 40, 30); }},
            {"a rectangle inside", [](Picture &p) { p.rectangle(5, 4, 20, 17); }},
            {"a rectangle across the corner", [](Picture &p) { p.rectangle(30, 25, 60, 50); }},
            {"a marker inside", [=](Picture &p) { p.draw(3, 4, marker); }},
            {"a marker across the corner", [=](Picture &p) { p.draw(35, 26, marker); }},
            {"a number", [](Picture &p) { p.textOut(3, 4, u"123"_s); }},
            {"a number across the corner", [](Picture &p) { p.textOut(35, 25, u"99"_s); }},
            {"a line down to the right",
             [](Picture &p) {
                 lineFrom(p, {2, 3}, {30, 20});
             }},
            {"a line up to the left",
             [](Picture &p) {
                 lineFrom(p, {30, 20}, {2, 3});
             }},
            {"a steep line",
             [](Picture &p) {
                 lineFrom(p, {20, 28}, {24, 1});
             }},
            {"a line from outside",
             [](Picture &p) {
                 lineFrom(p, {-10, 5}, {20, 25});
             }},
            {"a pixel", [](Picture &p) { p.setPixel(7, 9, clBlack); }},
            {"a pixel read", [](Picture &p) { p.pixel(7, 9); }},
        };
        for (const bool used : {true, false}) {
            for (const auto &[name, drawing] : drawings) {
                const QString row = QLatin1String(name) + (used ? u""_s : u", first use"_s);
                QTest::newRow(qPrintable(row)) << used << drawing;
            }
        }
    }

    void everyChangeIsMarkedForRepainting()
    {
        QFETCH(bool, used);
        QFETCH(Drawing, drawing);
        Picture picture(nullptr);
        picture.setFont(forms::msSansSerif(8));
        picture.resize(40, 30);
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        if (used) {
            fill(picture, clRed); // so that white counts as a change
        }
        QApplication::processEvents();
        const QImage before = picture.hasBitmap() ? picture.bitmap() : QImage();
        RepaintRecorder repainted(&picture);
        drawing(picture);
        QApplication::processEvents();
        const QImage &after = picture.bitmap();
        int missed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const bool changed = before.isNull() || before.pixel(x, y) != after.pixel(x, y);
                missed += changed && !repainted.region.contains(QPoint(x, y));
            }
        }
        QCOMPARE(missed, 0);
    }

    // A number is written on an opaque white box as high as the font and as wide as the text.
    void aNumberStandsOnAWhiteBox()
    {
        Picture picture(nullptr);
        picture.setFont(forms::msSansSerif(8));
        picture.resize(30, 20);
        fill(picture, clRed);
        picture.textOut(2, 3, u"7"_s);
        const QFontMetrics metrics(picture.font());
        const QRect box(2, 3, metrics.horizontalAdvance(u"7"_s), metrics.height());
        QCOMPARE(box.size(), QSize(6, 13));
        int black = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                const TColor colour = picture.pixel(x, y);
                if (box.contains(x, y)) {
                    QVERIFY(colour == clWhite || colour == clBlack);
                    black += colour == clBlack;
                } else {
                    QCOMPARE(colour, clRed);
                }
            }
        }
        QVERIFY(black > 5);
    }

    // A line leaves its end pixel unset; the next line starts from that end.
    void aLineLeavesItsEndPixel()
    {
        Picture picture(nullptr);
        picture.resize(7, 5);
        picture.moveTo(0, 0);
        picture.lineTo(6, 2);
        picture.lineTo(6, 4);
        picture.moveTo(3, 4);
        picture.lineTo(3, 4); // no length: nothing
        QCOMPARE(rows(picture, 7, 5), QStringList({
                                          u"##....."_s,
                                          u"..###.."_s,
                                          u".....##"_s,
                                          u"......#"_s,
                                          u"......."_s,
                                      }));
        picture.moveTo(6, 0);
        picture.lineTo(-3, 0); // beyond the edge, clipped
        QCOMPARE(rows(picture, 7, 1), QStringList({u"#######"_s}));
    }

    // An improvement: the picture white inside a frame, then for each point its marker, its
    // number and the line reaching it, the closing edge first; the path listed in Label4.
    void anImprovementIsDrawnInPathOrder()
    {
        WindowHarness program;
        program.atDesignSize();
        forms::TfmGeneral &form = program.form;
        Picture &picture = *form.Image1;
        experiment::RunState &state = program.state;
        // The closing edge runs along row 157 from point 3 to point 1, right through point 2's
        // number box and marker, which are drawn after it.
        setPath(state, {{100, 157}, {148, 145}, {200, 157}});
        form.drawImprovement(state);
        QCOMPARE(form.Label4->text(), u" - 1 - 2 - 3"_s);
        QCOMPARE(picture.pixel(0, 0), clBlack); // the frame
        QCOMPARE(picture.pixel(421, 463), clBlack);
        QCOMPARE(picture.pixel(1, 1), clWhite);
        QCOMPARE(picture.pixel(170, 157), clBlack);  // the closing edge
        QCOMPARE(picture.pixel(150, 157), clWhite);  // under point 2's number box
        const forms::Marker &marker = form.marker(); // and under point 2's marker
        QCOMPARE(marker.image.width, 16);
        QCOMPARE(picture.pixel(148 + 10, 157), marker.image.pixel(10, 12));
        QVERIFY(marker.image.pixel(10, 12) != clBlack);
        // The closing edge is drawn after point 1's number box, and before point 3's box, which
        // covers its first pixel.
        QCOMPARE(picture.pixel(102, 157), clBlack);
        QCOMPARE(picture.pixel(199, 157), clBlack);
        QCOMPARE(picture.pixel(200, 157), clWhite);
        // The marker's ground leaves the picture as it was.
        QCOMPARE(picture.pixel(148 + 1, 145 + 14), clWhite);

        // The next improvement redraws everything from white.
        setPath(state, {{300, 300}, {350, 300}, {320, 350}});
        form.drawImprovement(state);
        QCOMPARE(picture.pixel(170, 157), clWhite);
        QCOMPARE(form.Label4->text(), u" - 1 - 2 - 3"_s);
    }

    // A point near the edge gets its marker and number cut off there.
    void pointsNearTheEdgeAreCutOff()
    {
        WindowHarness program;
        program.atDesignSize();
        setPath(program.state, {{10, 10}, {200, 10}, {415, 455}});
        program.form.drawImprovement(program.state);
        Picture &picture = *program.form.Image1;
        QCOMPARE(picture.bitmap().size(), QSize(422, 464));
        QCOMPARE(picture.pixel(415, 463), clWhite); // point 3's number box, cut at the bottom
        const forms::Bitmap &marker = program.form.marker().image;
        QCOMPARE(picture.pixel(421, 463), marker.pixel(6, 8)); // its marker, cut at the right
    }

    // The path list follows the point numbers in path order.
    void thePathListNamesThePointsInOrder()
    {
        WindowHarness program;
        program.atDesignSize();
        experiment::RunState &state = program.state;
        setPath(state, {{10, 10}, {50, 50}, {90, 10}, {10, 90}});
        state.Cami = {};
        const std::int32_t order[] = {1, 4, 2, 3};
        for (int i = 0; i < 4; ++i) {
            state.Cami[i + 1] = order[i];
        }
        program.form.drawImprovement(state);
        QCOMPARE(program.form.Label4->text(), u" - 1 - 4 - 2 - 3"_s);
    }

    // The chart stacks each column's pixels from the bottom up to row 1, never row 0.
    void theChartStacksUpAColumn()
    {
        WindowHarness program;
        program.atDesignSize();
        forms::TfmGeneral &form = program.form;
        Picture &chart = *form.Image3;
        QCOMPARE(chart.width(), 369);
        form.plotChartPixel(141);
        QCOMPARE(chart.pixel(141, 463), clBlack);
        QCOMPARE(chart.pixel(141, 462), clWhite);
        form.plotChartPixel(141);
        QCOMPARE(chart.pixel(141, 462), clBlack);
        for (int trial = 2; trial < 463; ++trial) {
            form.plotChartPixel(141);
        }
        QCOMPARE(chart.pixel(141, 1), clBlack); // full after 463 trials
        QCOMPARE(chart.pixel(141, 0), clWhite);
        form.plotChartPixel(141);
        QCOMPARE(chart.pixel(141, 0), clWhite); // a full column gains nothing
        for (int y = 0; y < 464; ++y) {
            QCOMPARE(chart.pixel(140, y), clWhite);
            QCOMPARE(chart.pixel(142, y), clWhite);
        }
        // A column outside the picture reads as not white and gains nothing.
        const QImage before = chart.bitmap();
        form.plotChartPixel(369);
        form.plotChartPixel(-1);
        QCOMPARE(chart.bitmap(), before);
    }

    // Only the first white pixel from the bottom counts: a pixel made non-white stays.
    void theChartTakesTheFirstWhitePixelFromTheBottom()
    {
        WindowHarness program;
        program.atDesignSize();
        Picture &chart = *program.form.Image3;
        chart.setPixel(10, 463, clRed);
        program.form.plotChartPixel(10);
        QCOMPARE(chart.pixel(10, 463), clRed);
        QCOMPARE(chart.pixel(10, 462), clBlack);
    }

    // Trials of later runs add to the same chart; a chart collapsed to width 0 gains nothing.
    void theChartAccumulatesRuns()
    {
        WindowHarness program;
        program.atDesignSize();
        forms::TfmGeneral &form = program.form;
        form.cbLento->setChecked(false);
        form.men->setText(u"1"_s);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QCOMPARE(form.Image3->pixel(157, 463), clBlack); // v = 5.1335
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QCOMPARE(form.Image3->pixel(143, 463), clBlack); // v = 4.6517
        QCOMPARE(form.Image3->pixel(157, 463), clBlack);
    }

    // v from 4.6 to 5.2 lands in the columns 141 to 159 of a chart 369 wide.
    void ratiosLandInTheirColumns()
    {
        for (int step = 0; step <= 600; ++step) {
            const long double v = 4.6L + step / 1000.0L;
            const std::int32_t column = experiment::chartColumn(v, 369);
            QVERIFY(column >= 141 && column <= 159);
        }
    }

    // With the picture hidden nothing is drawn, and the path list stays as the run left it.
    void aHiddenPictureDrawsNothing()
    {
        WindowHarness program;
        forms::TfmGeneral &form = program.form;
        form.cbLento->setChecked(false);
        form.cbGrafic->setChecked(false);
        form.men->setText(u"3"_s);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QVERIFY(!form.Image1->hasBitmap());
        QCOMPARE(form.Label4->text(), QString());
        QVERIFY(form.Image3->hasBitmap());
    }

    void theMarkerComesFromTheCurrentFolder_data() { addMarkerRows(Loads::yes); }

    void theMarkerComesFromTheCurrentFolder()
    {
        QFETCH(MarkerEntry, entry);
        MarkerFolder folder(entry);
        WindowHarness program;
        const forms::Marker &marker = program.form.marker();
        QVERIFY(marker.image.width >= 2 && marker.image.height >= 11);
        QCOMPARE(marker.transparentColour, marker.image.pixel(1, 10));
        QCOMPARE(marker.transparentColour, clFuchsia);
    }

    // The loader reads a regular file, also behind a link, of up to the ceiling's size. Whatever
    // else stands under the name it can't open as a file, and it does not wait for it.
    void theLoaderReadsOnlyRegularFilesUpToTheCeiling_data() { addMarkerRows(Loads::either); }

    void theLoaderReadsOnlyRegularFilesUpToTheCeiling()
    {
        QFETCH(MarkerEntry, entry);
        QFETCH(QString, message);
        MarkerFolder folder(entry);
        QString failure;
        forms::Marker marker;
        try {
            marker = forms::loadMarker(u"punt.bmp"_s);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        QVERIFY2(!folder.releasedAReader(), "the loader waited for a writer");
        QCOMPARE(failure, message);
        // Every marker that loads has its transparent colour at (1, 10); one that fails is empty.
        QCOMPARE(marker.transparentColour, message.isEmpty() ? clFuchsia : forms::outsideColour);
    }

    // A marker file that can't be loaded is reported while the window is created; the window
    // still opens, and its empty marker draws nothing.
    void aBadMarkerFileIsReported_data() { addMarkerRows(Loads::no); }

    void aBadMarkerFileIsReported()
    {
        QFETCH(MarkerEntry, entry);
        QFETCH(QString, message);
        MarkerFolder folder(entry);
        WindowHarness program;
        QVERIFY2(!folder.releasedAReader(), "the window waited for a writer");
        const auto reports = watcher->takeReports();
        QCOMPARE(reports.size(), std::size_t{1});
        QCOMPARE(reports.front().text, message + u'.');
        QVERIFY(program.form.isVisible());
        QCOMPARE(program.state.MinV, 1000.0);
        QCOMPARE(program.form.marker().image.width, 0);

        // Only the numbers and lines appear.
        program.atDesignSize();
        setPath(program.state, {{100, 100}, {200, 100}, {130, 140}});
        program.form.drawImprovement(program.state);
        QCOMPARE(program.form.Image1->pixel(100 + 15, 100 + 10), clWhite);
        QCOMPARE(program.form.Label4->text(), u" - 1 - 2 - 3"_s);
    }
};

QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
