// The About dialog.

#include "uSobre.h"

#include "controls.h"
#include "error_report.h"
#include "program_icon.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace forms {
namespace {

constexpr QPoint designPosition(362, 227); // on the screen, not centred
constexpr QSize designClientSize(313, 82);
const QColor clBlue(0x00, 0x00, 0xFF);

QLabel *makeLink(QWidget *parent, const DesignScale &scale, QPoint design, const QString &caption)
{
    QLabel *link = makeLabel(parent, scale, design, caption, clBlue);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->adjustSize();
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

TfmSobre::TfmSobre()
{
    setWindowTitle(QStringLiteral("Sobre el programa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(msSansSerif(8));
    const DesignScale scale(font());
    setFixedSize(scale(designClientSize.width()), scale(designClientSize.height()));
    move(designPosition);

    Panel5 = new QFrame(this);
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel5->setGeometry(rect());
    Image1 = new QLabel(Panel5);
    Image1->setPixmap(programIcon().pixmap(32, 32));
    Image1->setGeometry(scale(16), scale(16), 32, 32);
    setHint(Image1, QStringLiteral("¡Que potito!"));

    Label12 = makeLabel(Panel5, scale, {59, 8}, QStringLiteral("Vornesa"), clBlue);
    // "MS Sans Serif" comes in bitmaps of 13, 16 and 20 pixels only; its scalable twin, a font
    // with the metrics of Arial, takes the title's 24.
    QFont title(QStringLiteral("Liberation Sans"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(scale(24));
    title.setBold(true);
    title.setUnderline(true);
    Label12->setFont(title);
    Label12->adjustSize();
    Label14 = new QLabel(Panel5);
    Label20 = new QLabel(Panel5);
    Label2
        = makeLink(Panel5, scale, {21, 55}, QStringLiteral("Internet : ") + QLatin1String(webPage));
    Label1 = makeLink(Panel5, scale, {166, 41}, QStringLiteral("E-Mail : ") + QLatin1String(eMail));
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
}

void TfmSobre::Label1Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QLatin1String(eMail)));
}

void TfmSobre::Label2Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + QLatin1String(webPage)));
}

bool TfmSobre::eventFilter(QObject *watched, QEvent *event)
{
    // A label is clicked when the left button that was pressed on it is released over it.
    if (event->type() != QEvent::MouseButtonRelease) {
        return QDialog::eventFilter(watched, event);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton
        && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
        if (watched == Label1) {
            reportErrors([this] { Label1Click(); });
            return true;
        }
        if (watched == Label2) {
            reportErrors([this] { Label2Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmSobre::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the dialog open: it has no cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace forms
