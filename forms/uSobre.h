#pragma once

// The About dialog.

#include <QDialog>

class QFrame;
class QLabel;

namespace forms {

// The About dialog: the program's name, and links to its author's e-mail address and web page.
// It has no buttons; only its close box closes it.
class TfmSobre : public QDialog
{
    Q_OBJECT

public:
    // The author's addresses, as the labels show them.
    static constexpr const char *eMail = "autor@example.org";
    static constexpr const char *webPage = "www.example.org/vornesa/";

    TfmSobre();

    // The controls, by their design names.
    QFrame *Panel5 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label14 = nullptr; // no caption
    QLabel *Label20 = nullptr; // no caption
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;

    // The handlers: each hands its address to the desktop, and ignores how that goes.
    void Label1Click();
    void Label2Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace forms
